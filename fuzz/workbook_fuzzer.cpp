// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook writer fed any bytes, in two ways chosen by the first byte
// (which also chooses the separators):
// - as the texts a user typed (answers, notes, captions that reach a workbook
//   through the history): each line becomes a text cell and a number read
//   from it;
// - as a CSV of cash flows the flows window imports: when it is read, the
//   series (periods or dates, amounts, notes) and its results become the
//   flows' workbook.
// Whatever the bytes, the workbook is written whole (texts are made valid
// for the file, numbers that are not numbers stay texts), and read back as a
// zip: every part found through the central directory inflates to its size
// and CRC, its deflate stream ended.
#include "cashflows/flows.h"
#include "export/flows_csv.h"
#include "export/flows_workbook.h"
#include "export/workbook.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace velmora;

constexpr Separators kSeparators[] = {
    {U',', U'.'}, {U'.', U','}, {U',', U'\u202F'}, {U'.', U'\''}, {U'\u066B', U'\u066C'}};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

const std::filesystem::path &target()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("velmora-workbook-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "cartella.xlsx";
    }();
    return path;
}

std::uint32_t le(const std::string &s, std::size_t at, int bytes)
{
    require(at + static_cast<std::size_t>(bytes) <= s.size());
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
    return v;
}

// The written file as a zip reader takes it: the end record, the central
// directory, and each part's local header and raw deflate data.
void readBack(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    require(zip.size() >= 22);
    const std::size_t end = zip.size() - 22; // no comment
    require(le(zip, end, 4) == 0x06054b50);
    const std::uint32_t parts = le(zip, end + 10, 2);
    std::size_t entry = le(zip, end + 16, 4);
    require(parts > 0 && entry + le(zip, end + 12, 4) == end);
    for (std::uint32_t p = 0; p < parts; ++p) {
        require(le(zip, entry, 4) == 0x02014b50 && le(zip, entry + 10, 2) == 8);
        const std::uint32_t crc = le(zip, entry + 16, 4);
        const std::uint32_t packed = le(zip, entry + 20, 4);
        const std::uint32_t size = le(zip, entry + 24, 4);
        const std::uint32_t nameLength = le(zip, entry + 28, 2);
        const std::size_t local = le(zip, entry + 42, 4);
        require(le(zip, local, 4) == 0x04034b50 && le(zip, local + 14, 4) == crc);
        const std::size_t data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        require(data + packed <= entry);
        std::string out(size, '\0');
        z_stream z{};
        require(inflateInit2(&z, -15) == Z_OK);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.data() + data));
        z.avail_in = packed;
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = size;
        const int ended = inflate(&z, Z_FINISH);
        const bool whole = ended == Z_STREAM_END && z.avail_in == 0 && z.total_out == size;
        inflateEnd(&z);
        require(whole);
        require(crc32(0, reinterpret_cast<const Bytef *>(out.data()), size) == crc);
        entry += 46 + nameLength + le(zip, entry + 30, 2) + le(zip, entry + 32, 2);
    }
}

void writeTexts(std::string_view rest, Separators separators)
{
    Workbook book(target(), {std::string(rest.substr(0, rest.find('\n'))), "fuzz"}, separators);
    Sheet &sheet = book.addSheet("Foglio", {{"Testo", CellKind::Text}, {"Numero", CellKind::Decimal}});
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        sheet.addRow({Cell::text(line), Cell::shownNumber(line, separators)});
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    require(book.commit().status == ExportStatus::Written);
}

// False when the bytes are not a series the window takes.
bool writeFlows(std::string_view rest, Separators separators)
{
    const FlowsImport read = readFlowsCsvText(rest, separators);
    if (!read.error.empty())
        return false;
    cashflows::FlowSheet sheet;
    require(sheet.replaceAll(read.flows).empty());
    sheet.setRate("10", separators);
    sheet.setFinance("5", separators);
    sheet.setReinvest("6", separators);
    require(writeFlowsWorkbook(sheet, target(), separators).status == ExportStatus::Written);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Separators separators = kSeparators[data[0] % std::size(kSeparators)];
    const std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (data[0] & 0x80) {
        if (!writeFlows(rest, separators))
            return 0;
    } else {
        writeTexts(rest, separators);
    }
    readBack(target());
    return 0;
}
