// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook writer fed any bytes as the texts a user typed (answers, notes,
// captions that reach a workbook through the history): each line becomes a
// text cell and a number read from it, in separators chosen by the first
// byte. Whatever the bytes, the workbook is written whole (texts are made
// valid for the file, numbers that are not numbers stay texts).
#include "export/workbook.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace velmora;

constexpr Separators kSeparators[] = {
    {U',', U'.'}, {U'.', U','}, {U',', U'\u202F'}, {U'.', U'\''}, {U'\u066B', U'\u066C'}};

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Separators separators = kSeparators[data[0] % std::size(kSeparators)];
    std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    Workbook book(target(), {std::string(rest.substr(0, rest.find('\n'))), "fuzz"}, separators);
    Sheet &sheet = book.addSheet("Foglio", {{"Testo", CellKind::Text}, {"Numero", CellKind::Decimal}});
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        sheet.addRow({Cell::text(line), Cell::shownNumber(line, separators)});
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const ExportResult written = book.commit();
    if (written.status != ExportStatus::Written)
        std::abort();
    return 0;
}
