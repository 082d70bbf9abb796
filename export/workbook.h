// SPDX-License-Identifier: GPL-3.0-or-later
// Spreadsheet workbooks (.xlsx) from a description of their tables: sheets of
// typed columns under a bold, frozen header row, data rows of real numbers and
// dates, and total rows whose figures are SUM formulas over their rows with the
// program's own values stored beside them, so that a reader that does not
// recalculate shows the same figures.
//
// Rows are written as they are given and not kept (a sheet of a million rows
// takes little memory), so each sheet is written whole before the next one
// starts and its rows go in order.
//
//     Workbook book(path, {"Piano di ammortamento", "Form16"}, separators);
//     Sheet &sheet = book.addSheet("Piano", {{"N. rata", CellKind::Integer},
//                                            {"Rata", CellKind::Euro, Summary::Sum}});
//     sheet.addRow({Cell::integer(1), Cell::euros(59955)});
//     sheet.addTotal("Totale", {Cell(), Cell::euros(59955)});
//     ExportResult written = book.commit();
//
// Nothing here throws: a failure is kept and commit() reports it, with the
// Italian sentence to show, and leaves no file behind.
//
// Why a writer of the program's own and not libxlsxwriter, which Debian ships
// (libxlsxwriter-dev) and which this code used first: a workbook of a million
// rows has to be written in at most three times the CSV's time, and over
// libxlsxwriter it took 39 times (5.3 s against 136 ms). Its printf for every
// number, zlib at its default level in one thread, a hash of each cell's
// format and a temporary file for the rows took the time, and the library
// lets a caller change none of them. This writer streams the XML with
// std::to_chars and deflates it on several threads (export/zip_file.h), over
// zlib, which Qt loads anyway: about 2.3 times the CSV. The figures are in
// docs/benchmarks.md, "The schedule's workbook".
#pragma once

#include "export/schedule_csv.h"
#include "values/calc_value.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// What a column holds, and so how its numbers are shown.
enum class CellKind {
    Euro,    // an amount in cents, shown "1.234,56 €"
    Percent, // a fraction, shown as a percentage ("5,25%")
    Integer, // a whole number with grouping ("1.234")
    Decimal, // a number with grouping and a given count of decimals
    Date,    // a date and time, shown dd/mm/yyyy hh:mm:ss (a day alone dd/mm/yyyy)
    Text,
};

// What a total row puts in a column.
enum class Summary {
    None, // nothing
    Sum,  // the sum of the column's rows
    Last, // the value of the last row (a balance left)
};

struct Column {
    std::string title;
    CellKind kind = CellKind::Text;
    Summary summary = Summary::None;
    int decimals = 2; // Percent and Decimal: digits after the decimal separator
};

struct DateTime {
    int year = 1900, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    bool timeOfDay = true; // false: a day, shown dd/mm/yyyy
};

// One cell's value. A cell is shown in its column's kind unless it names its
// own (a column of mixed values, such as a list of conditions).
class Cell {
public:
    Cell() = default; // empty
    static Cell euros(std::int64_t cents);
    static Cell percent(double fraction, int decimals);
    static Cell integer(std::int64_t n);
    static Cell decimal(double x, int decimals);
    static Cell date(DateTime when);
    static Cell text(std::string_view s);
    // A formula ("=Piano!B362") whose value, as the program has it, is cached.
    static Cell formula(std::string_view formula, const Cell &cached);

    // A number as a window shows it ("1.234,56", "6", "1,5E+20"): a decimal
    // with as many decimals as it shows, or the text itself when it is not a
    // number.
    static Cell shownNumber(std::string_view shown, Separators separators);

    enum class Value { Empty, Cents, Number, Date, Text };
    Value value() const { return value_; }
    std::optional<CellKind> kind() const { return kind_; }
    int decimals() const { return decimals_; }
    std::int64_t cents() const { return integer_; }
    double number() const;
    const DateTime &when() const { return date_; }
    const std::string &textValue() const;
    const std::string &formulaText() const;
    bool hasFormula() const { return texts_ && !texts_->formula.empty(); }

private:
    Value value_ = Value::Empty;
    std::optional<CellKind> kind_;
    int decimals_ = 0;
    std::int64_t integer_ = 0;
    double number_ = 0;
    DateTime date_;
    // A text's and a formula's characters, kept apart: a number's cell is
    // small and cheap to copy, as a million rows of them are.
    struct Texts {
        std::string text, formula;
    };
    std::shared_ptr<const Texts> texts_;
};

// The workbook's document properties.
struct WorkbookInfo {
    std::string title;   // "Piano di ammortamento"
    std::string subject; // what it was made from, e.g. a window's caption
};

// The most rows a sheet may have, its header included.
inline constexpr std::int64_t kSheetMaxRows = 1048576;

// A cell's A1 reference ("B362"), with its sheet's name when given
// ("'Piano'!B362"); row and column 0-based.
std::string cellReference(std::int64_t row, int column, std::string_view sheet = {});

class WorkbookParts;
class PartStream;

class Sheet {
public:
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;
    ~Sheet();

    // Rows after the header, 0-based on the sheet: the header is row 0.
    std::int64_t nextRow() const { return next_; }

    void addRow(std::initializer_list<Cell> cells) { addRow(std::vector<Cell>(cells)); }
    void addRow(const std::vector<Cell> &cells);
    // A bold row: label in the first column, then in every column with a
    // summary a formula over the data rows since the last subtotal, cached
    // with that column's value from `cached` (same order as the columns; the
    // first is ignored).
    void addSubtotal(std::string_view label, const std::vector<Cell> &cached);
    // The same over every data row of the sheet (subtotals left out).
    void addTotal(std::string_view label, const std::vector<Cell> &cached);

private:
    friend class Workbook;
    Sheet(WorkbookParts &parts, int number, std::vector<Column> columns);
    bool beginRow();
    void endRow();
    char *openCell(char *at, int column, int xf);
    void put(int column, const Cell &cell, bool bold);
    void putText(int column, std::string_view text, int xf);
    void summaryRow(std::string_view label, const std::vector<Cell> &cached, std::int64_t first, bool total);
    void noteWidth(int column, std::size_t chars);
    void finish();

    WorkbookParts *parts_;
    int number_;                         // 1-based, in the workbook
    std::unique_ptr<PartStream> stream_; // the sheet's XML; none once finished or failed
    std::vector<Column> columns_;
    std::vector<std::string> letters_; // each column's letters ("A", "B"...)
    std::vector<std::size_t> widths_;  // in characters
    // The lowest and highest amount in cents of each column, whose widths
    // are its amounts' widest (noted when the sheet is finished).
    std::vector<std::pair<std::int64_t, std::int64_t>> amounts_;
    char rowText_[24]; // the row being written, 1-based, as text
    int rowTextLength_ = 0;
    int lastColumn_ = -1; // the row's last cell written so far
    std::int64_t next_ = 1;
    std::int64_t groupFirst_ = 1; // the first data row since the last subtotal
    bool subtotals_ = false;
};

class Workbook {
public:
    // Starts a workbook that commit() writes atomically at target; separators
    // are the user's, which its number formats show.
    Workbook(const std::filesystem::path &target, const WorkbookInfo &info, Separators separators);
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;
    ~Workbook(); // a workbook not committed leaves nothing behind

    // A new sheet (at most 31 characters of name, none of []:*?/\) with its
    // header written; the sheet before it is finished.
    Sheet &addSheet(std::string_view name, std::vector<Column> columns);

    // Writes the file: Written, or Failed with the Italian sentence. An
    // existing file at target is replaced whole or left as it was.
    ExportResult commit();
    // Gives the workbook up: nothing is written.
    void discard();

    // Whether a failure was already met (then commit() fails with it).
    bool failed() const;

private:
    std::unique_ptr<WorkbookParts> parts_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
};

} // namespace velmora
