// SPDX-License-Identifier: GPL-3.0-or-later
// Opens and reads a history whose file holds arbitrary bytes: the whole file,
// a good file with bytes overwritten, or a good file with one column of one
// record set to an arbitrary value. Whatever the file holds, opening, listing,
// searching, recording, removing and exporting must neither crash nor hang,
// and a store that is not available must say why. A search as typed, over
// any record text, must neither crash nor hang either.
#include "history/search.h"
#include "history/store.h"

#include <sqlite3.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using velmora::history::Record;
using velmora::history::Store;

Record sample(int n)
{
    Record r;
    r.time = "2026-12-22T10:00:0" + std::to_string(n % 10) + "Z";
    r.form = n % 2 ? "Form2" : "Form16";
    r.caption = "RATA DI UN MUTUO";
    r.answers = {"599,55", "", "prova " + std::to_string(n)};
    r.ticks = {{"Check1", n % 2}};
    r.decimal = U',';
    r.grouping = U'.';
    r.captions = {{"Label10", "599,97"}, {"Label3", "€ 100.000"}};
    r.formula = "R = C·i / (1 − (1 + i)^−n)";
    r.result = "599,97";
    return r;
}

struct Setup {
    fs::path root;
    fs::path folder;
    fs::path file;
    std::string good; // a history of a few records, checkpointed

    Setup()
    {
        // Under $TMPDIR, which run.sh points at its scratch folder: libFuzzer
        // may end the process without running atexit handlers.
        std::string pattern = (fs::temp_directory_path() / "velmora-history-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        folder = root / "velmora";
        file = folder / "history.sqlite3";
        {
            Store store = Store::open(root);
            for (int i = 0; i < 4; ++i)
                if (!store.record(sample(i)))
                    std::abort();
        }
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (good.empty())
            std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(instance().root, ec);
        });
    }
    static Setup &instance()
    {
        static Setup s;
        return s;
    }
};

void freshFile(const Setup &s, const std::string &bytes)
{
    std::error_code ec;
    fs::remove_all(s.folder, ec);
    fs::create_directories(s.folder, ec);
    std::ofstream out(s.file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sets one column of the oldest record, bypassing the store.
void setColumn(const Setup &s, const std::uint8_t *data, std::size_t size)
{
    static const char *const kColumns[] = {"id",      "time",     "form",     "caption", "answers", "ticks",
                                           "decimal", "grouping", "captions", "formula", "result",  "search"};
    if (size < 2)
        return;
    std::string sql = std::string("UPDATE entries SET ") + kColumns[data[0] % std::size(kColumns)] +
                      " = ?1 WHERE id = (SELECT min(id) FROM entries)";
    const std::uint8_t type = data[1];
    data += 2;
    size -= 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open(s.file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            std::int64_t number = 0;
            for (std::size_t i = 0; i < size && i < 8; ++i)
                number = static_cast<std::int64_t>(static_cast<std::uint64_t>(number) << 8 | data[i]);
            switch (type % 4) {
            case 0:
                sqlite3_bind_text(st, 1, reinterpret_cast<const char *>(data), static_cast<int>(size),
                                  SQLITE_TRANSIENT);
                break;
            case 1:
                sqlite3_bind_blob(st, 1, data, static_cast<int>(size), SQLITE_TRANSIENT);
                break;
            case 2:
                sqlite3_bind_int64(st, 1, number);
                break;
            default:
                sqlite3_bind_double(st, 1, static_cast<double>(number) / 7.0);
                break;
            }
            sqlite3_step(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

void exercise(const Setup &s)
{
    Store store = Store::open(s.root);
    if (!store.available()) {
        if (store.notice().empty())
            std::abort();
        return;
    }
    std::int64_t total = store.count({});
    auto rows = store.page({}, 0, 50);
    if (rows.size() > 50 || total < 0)
        std::abort();
    for (const Record &r : rows)
        store.byId(r.id);
    store.count({"rata"});
    store.page({"599"}, 1, 10);
    if (store.record(sample(9)) && store.readOnly())
        std::abort(); // a read-only store must never write
    if (!rows.empty())
        store.remove(rows.front().id);
    velmora::history::writeCsv(s.root / "out.csv", store, {}, rows.empty() ? U'.' : rows.front().decimal);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Setup &s = Setup::instance();
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0] % 4;
    ++data;
    --size;
    if (mode == 3) {
        // The search alone: a typed text, then after a NUL a record's text,
        // its separators from the last eight bytes.
        const std::string_view bytes(reinterpret_cast<const char *>(data), size);
        const std::size_t cut = std::min(bytes.find('\0'), bytes.size());
        char32_t separators[2] = {U',', U'.'};
        if (size >= 8)
            std::memcpy(separators, data + size - 8, 8);
        velmora::history::SearchQuery(bytes.substr(0, cut))
            .matches(bytes.substr(std::min(cut + 1, bytes.size())), separators[0], separators[1]);
        return 0;
    }
    if (mode == 0) {
        freshFile(s, std::string(reinterpret_cast<const char *>(data), size));
    } else if (mode == 1) {
        // Triples: a 16-bit offset into the good file and the byte to put there.
        std::string bytes = s.good;
        for (std::size_t i = 0; i + 3 <= size; i += 3)
            bytes[(static_cast<std::size_t>(data[i]) | static_cast<std::size_t>(data[i + 1]) << 8) % bytes.size()] =
                static_cast<char>(data[i + 2]);
        freshFile(s, bytes);
    } else {
        freshFile(s, s.good);
        setColumn(s, data, size);
    }
    exercise(s);
    return 0;
}
