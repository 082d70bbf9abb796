// SPDX-License-Identifier: GPL-3.0-or-later
// Spreadsheet workbooks: how a window's numbers become cells, and what is left
// on the disk when a workbook cannot be written or is given up. What a reader
// sees in a written workbook is checked by tests/workbooks/check_workbooks.py
// with LibreOffice Calc and openpyxl.
#include "calculators/loan/schedule.h"
#include "export/atomic_file.h"
#include "export/schedule_workbook.h"
#include "export/workbook.h"
#include "messages/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr Separators kItalian{U',', U'.'};
constexpr Separators kPoint{U'.', U','};

struct ShownCase {
    const char *shown;
    Separators separators;
    Cell::Value value;
    double number;
    int decimals;
};

TEST(WorkbookCells, NumbersAsWindowsShowThemBecomeNumbersWithTheirDecimals)
{
    const ShownCase cases[] = {
        {"1.234,56", kItalian, Cell::Value::Number, 1234.56, 2},
        {"-0,5", kItalian, Cell::Value::Number, -0.5, 1},
        {"250000", kItalian, Cell::Value::Number, 250000, 0},
        {"1234.5", kPoint, Cell::Value::Number, 1234.5, 1},
        // Exponent form: the reader's general form, not a count of decimals.
        {"1,5E+20", kItalian, Cell::Value::Number, 1.5e20, -1},
        // Not a number in these separators: kept as the text shown.
        {"1.234,56", kPoint, Cell::Value::Text, 0, 0},
        {"ERRORE", kItalian, Cell::Value::Text, 0, 0},
        {"", kItalian, Cell::Value::Text, 0, 0},
    };
    for (const ShownCase &c : cases) {
        SCOPED_TRACE(c.shown);
        const Cell cell = Cell::shownNumber(c.shown, c.separators);
        ASSERT_EQ(cell.value(), c.value);
        if (c.value == Cell::Value::Number) {
            EXPECT_DOUBLE_EQ(cell.number(), c.number);
            EXPECT_EQ(cell.decimals(), c.decimals);
        } else {
            EXPECT_EQ(cell.textValue(), c.shown);
        }
    }
}

TEST(WorkbookCells, ReferencesNameTheirSheetQuoted)
{
    EXPECT_EQ(cellReference(0, 0), "A1");
    EXPECT_EQ(cellReference(361, 1), "B362");
    EXPECT_EQ(cellReference(kSheetMaxRows - 1, 25), "Z1048576");
    EXPECT_EQ(cellReference(0, 26), "AA1");
    EXPECT_EQ(cellReference(0, 16383), "XFD1");
    EXPECT_EQ(cellReference(9, 4, "Piano"), "'Piano'!E10");
    EXPECT_EQ(cellReference(9, 4, "L'anno"), "'L''anno'!E10");
}

// A scratch folder of the test's own, removed at the end.
class WorkbookFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("velmora-workbook-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The names in the scratch folder: a temporary file left over shows here.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto &entry : fs::directory_iterator(dir_))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    static void put(const fs::path &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    static std::string read(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A cent a period, no interest, for periods years of perYear periods.
    static Schedule plan(std::int64_t perYear, std::int64_t years)
    {
        const std::string capital = std::to_string(perYear * years / 100) + "." +
                                    std::to_string(perYear * years % 100 / 10) + std::to_string(perYear * years % 10);
        return Schedule::build(LoanTerms{ScheduleKind::TermGiven, CalcValue("0.01"), CalcValue(capital), CalcValue("0"),
                                         CalcValue(std::to_string(perYear)), CalcValue(std::to_string(years)),
                                         "Form16"},
                               Numbers(kPoint));
    }

    fs::path dir_;
};

TEST_F(WorkbookFiles, APlaceThatCannotTakeTheFileIsToldAndLeavesNothing)
{
    fs::create_directory(dir_ / "cartella.xlsx");
    struct Case {
        fs::path target;
        int error;
        FileRefusal refusal;
    } cases[] = {
        {dir_ / "manca" / "piano.xlsx", ENOENT, FileRefusal::None},
        {dir_ / "cartella.xlsx", 0, FileRefusal::Folder},
    };
    const Schedule schedule = plan(12, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.string());
        const ExportResult r = writeScheduleWorkbook(schedule, c.target, kItalian, true);
        EXPECT_EQ(r.status, ExportStatus::Failed);
        EXPECT_EQ(r.message, fileFailureMessage(c.target, c.error, c.refusal));
    }
    EXPECT_EQ(names(), std::vector<std::string>{"cartella.xlsx"});
}

TEST_F(WorkbookFiles, ARefusedOrCancelledWorkbookLeavesTheOldFileAsItWas)
{
    const fs::path target = dir_ / "piano.xlsx";
    put(target, "il file di prima");

    // A year of 12 periods for 83 333 years: with a subtotal line a year the
    // plan has more lines than a sheet can hold; without, it fits.
    const Schedule longest = plan(12, 83333);
    ASSERT_GT(longest.tableLineCount(true) + 2, kSheetMaxRows);
    const ExportResult refused = writeScheduleWorkbook(longest, target, kItalian, true);
    EXPECT_EQ(refused.status, ExportStatus::Failed);
    EXPECT_EQ(refused.message, fileFailureMessage(target, messages::kWorkbookTooManyRows));

    int calls = 0;
    const ExportResult cancelled =
        writeScheduleWorkbook(longest, target, kItalian, false, [&](std::int64_t done, std::int64_t total) {
            ++calls;
            EXPECT_EQ(total, longest.rowCount());
            return done < 3 * kCsvProgressEvery;
        });
    EXPECT_EQ(cancelled.status, ExportStatus::Cancelled);
    EXPECT_EQ(calls, 3);

    // Given up before it is written: a workbook object going away.
    {
        Workbook book(target, {"Prova", "Prova"}, kItalian);
        book.addSheet("Foglio", {{"Testo", CellKind::Text}}).addRow({Cell::text("mai scritto")});
    }
    EXPECT_EQ(read(target), "il file di prima");
    EXPECT_EQ(names(), std::vector<std::string>{"piano.xlsx"});

    // Written: the old file is replaced whole, with nothing beside it.
    const ExportResult written = writeScheduleWorkbook(plan(12, 2), target, kItalian, true);
    EXPECT_EQ(written.status, ExportStatus::Written) << written.message;
    EXPECT_EQ(read(target).substr(0, 2), "PK");
    EXPECT_EQ(names(), std::vector<std::string>{"piano.xlsx"});
}

// A sheet of many deflate chunks, deflated by several threads, that the file
// system stops taking ("ulimit -f" as a full disk): in the middle of the
// sheet, and in the last bytes (the zip's directory, some 600 bytes; the
// size moves by a byte or so with the time in the document's properties).
// Each time the failure is told, nothing is left beside the old file, and
// the old file is as it was.
TEST_F(WorkbookFiles, AWorkbookTheDiskStopsTakingIsToldAndTheOldFileStays)
{
    const Schedule large = plan(12, 20000);
    const fs::path whole = dir_ / "intero.xlsx";
    ASSERT_EQ(writeScheduleWorkbook(large, whole, kItalian, false).status, ExportStatus::Written);
    const auto size = static_cast<rlim_t>(fs::file_size(whole));
    // 240 000 rows: about 50 MB of the sheet's XML, so some fifty chunks.
    ASSERT_GT(size, rlim_t(1) << 20);
    fs::remove(whole);

    const fs::path target = dir_ / "piano.xlsx";
    for (const rlim_t limit : {rlim_t(64 * 1024), size - 100}) {
        SCOPED_TRACE(limit);
        put(target, "il file di prima");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            reportOversizedWrites();
            const rlimit small{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &small);
            const ExportResult r = writeScheduleWorkbook(large, target, kItalian, false);
            ::_exit(r.status == ExportStatus::Failed && r.message == fileFailureMessage(target, EFBIG) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "not told as a file too large";
        EXPECT_EQ(read(target), "il file di prima");
        EXPECT_EQ(names(), std::vector<std::string>{"piano.xlsx"});
    }
}

} // namespace
} // namespace velmora::testing
