// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/workbook.h"

#include "export/atomic_file.h"
#include "messages/messages.h"
#include "values/utf8.h"

#include <xlsxwriter.h>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <map>
#include <tuple>

namespace velmora {

namespace {

// A sheet's text cell holds at most this many characters.
constexpr std::size_t kMaxCellChars = 32767;
constexpr double kMaxColumnWidth = 60;

// The locale tag that makes a number format show these separators.
//
// A format code in the file is always written with '.' for the decimal point
// and ',' for grouping; the reader shows them with the separators of a
// locale. Excel takes them from the system's regional settings, which are the
// ones this program shows too. LibreOffice takes them from the locale of the
// format itself, which is its own default locale unless the code names one:
// "[$-410]" (Italian) shows 1.234,56, "[$-409]" (US English) 1,234.56. So the
// code names the locale whose separators are the user's, and LibreOffice
// shows the same separators as the program even where its own locale is set
// differently. Separators that no common locale has get no tag (each reader
// then uses its own).
std::string_view localeTag(Separators s)
{
    const auto thin = [](char32_t c) { return c == U' ' || c == U'\u00A0' || c == U'\u202F'; };
    if (s.decimal == U',' && s.grouping == U'.')
        return "-410"; // Italian
    if (s.decimal == U'.' && s.grouping == U',')
        return "-409"; // English (US)
    if (s.decimal == U',' && thin(s.grouping))
        return "-40C"; // French
    if (s.decimal == U'.' && (s.grouping == U'\'' || s.grouping == U'\u2019'))
        return "-807"; // German (Switzerland)
    return {};
}

std::string decimalsCode(int decimals)
{
    std::string code;
    if (decimals > 0)
        code.append(".").append(static_cast<std::size_t>(std::min(decimals, 15)), '0');
    return code;
}

std::string formatCode(CellKind kind, int decimals, std::string_view tag)
{
    const std::string prefix = tag.empty() ? std::string() : "[$" + std::string(tag) + "]";
    switch (kind) {
    case CellKind::Euro:
        // The euro after the amount, as Italians write it. Not as a currency
        // tag ("[$€-410]"): LibreOffice takes that tag's locale for the symbol
        // only, not for the separators.
        return prefix + "#,##0.00 \"€\"";
    case CellKind::Percent:
        return prefix + "0" + decimalsCode(decimals) + "%";
    case CellKind::Integer:
        return prefix + "#,##0";
    case CellKind::Decimal:
        return decimals < 0 ? prefix + "General" : prefix + "#,##0" + decimalsCode(decimals);
    case CellKind::Date:
        return prefix + (decimals == 1 ? "dd/mm/yyyy" : "dd/mm/yyyy hh:mm:ss");
    case CellKind::Text:
        return "@";
    }
    return "General";
}

// Characters a cell's text takes across, its longest line.
std::size_t textWidth(std::string_view s)
{
    std::size_t widest = 0, line = 0;
    while (!s.empty()) {
        const utf8::Decoded d = utf8::decodeFront(s);
        s.remove_prefix(d.length);
        if (d.code == U'\n') {
            widest = std::max(widest, line);
            line = 0;
        } else {
            ++line;
        }
    }
    return std::max(widest, line);
}

// The text as a sheet may hold it: valid UTF-8 (U+FFFD for bad bytes), no
// control characters but tab and line feed (XML cannot carry them), at most
// kMaxCellChars characters.
std::string cellText(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    std::size_t chars = 0;
    while (!s.empty() && chars < kMaxCellChars) {
        const utf8::Decoded d = utf8::decodeFront(s);
        const bool control = d.valid && ((d.code < 0x20 && d.code != U'\t' && d.code != U'\n') || d.code == 0x7F ||
                                         d.code == U'\uFFFE' || d.code == U'\uFFFF');
        if (!d.valid || control)
            out += "\xEF\xBF\xBD";
        else
            out.append(s.substr(0, d.length));
        s.remove_prefix(d.length);
        ++chars;
    }
    return out;
}

// Characters a number takes in its format, roughly: digits, grouping,
// decimals, sign, suffix.
std::size_t numberWidth(double x, CellKind kind, int decimals)
{
    const double whole = std::floor(std::fabs(x) * (kind == CellKind::Percent ? 100 : 1));
    std::size_t digits = whole < 1 ? 1 : static_cast<std::size_t>(std::log10(whole)) + 1;
    if (kind != CellKind::Percent)
        digits += (digits - 1) / 3;
    const int shown = kind == CellKind::Euro ? 2 : kind == CellKind::Integer ? 0 : std::max(decimals, 0);
    std::size_t w = digits + (shown > 0 ? static_cast<std::size_t>(shown) + 1 : 0) + (x < 0 ? 1 : 0);
    if (kind == CellKind::Euro)
        w += 2;
    if (kind == CellKind::Percent)
        w += 1;
    if (kind == CellKind::Decimal && decimals < 0)
        w = std::max<std::size_t>(w, 12);
    return w;
}

std::string sheetName(std::string_view name)
{
    std::string out;
    std::size_t chars = 0;
    while (!name.empty() && chars < 31) {
        const utf8::Decoded d = utf8::decodeFront(name);
        const bool bad =
            !d.valid || d.code < 0x20 || std::u32string_view(U"[]:*?/\\").find(d.code) != std::u32string_view::npos;
        out += bad ? std::string("_") : std::string(name.substr(0, d.length));
        name.remove_prefix(d.length);
        ++chars;
    }
    if (!out.empty() && (out.front() == '\'' || out.back() == '\''))
        std::replace(out.begin(), out.end(), '\'', '_');
    return out.empty() ? std::string("Foglio") : out;
}

std::string columnLetters(int column)
{
    std::string s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

// libxlsxwriter, loaded the first time a workbook is written: linked at
// start it would bring its zip and cryptography libraries (libcrypto alone
// is over a megabyte of resident memory) into every run, which writes no
// workbook as a rule.
struct XlsxLibrary {
#define VELMORA_XLSX_FUNCTION(name) decltype(&::name) name = nullptr;
#include "export/xlsxwriter_functions.inc"
#undef VELMORA_XLSX_FUNCTION
};

// The library, or nullptr when it cannot be loaded.
const XlsxLibrary *loadXlsx()
{
    static const XlsxLibrary *const loaded = []() -> const XlsxLibrary * {
        void *handle = ::dlopen("libxlsxwriter.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        static XlsxLibrary library;
        bool complete = true;
#define VELMORA_XLSX_FUNCTION(name)                                                                                    \
    library.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                                        \
    complete = complete && library.name != nullptr;
#include "export/xlsxwriter_functions.inc"
#undef VELMORA_XLSX_FUNCTION
        return complete ? &library : nullptr;
    }();
    return loaded;
}

// Called only once a workbook was made, so with the library loaded.
const XlsxLibrary &xlsx()
{
    return *loadXlsx();
}

} // namespace

// Everything of a workbook being written: the library's workbook, its
// formats, the file it goes to and the first failure met.
class WorkbookParts {
public:
    WorkbookParts(const std::filesystem::path &target, const WorkbookInfo &info, Separators separators)
        : target_(target), tag_(localeTag(separators)), info_(info)
    {
        if (!loadXlsx()) {
            message_ = fileFailureMessage(target_, messages::kWorkbookNoLibrary);
            return;
        }
        try {
            file_.emplace(target);
        } catch (const FileFailure &failure) {
            message_ = failure.what();
            return;
        }
        lxw_workbook_options options{};
        // Rows go to the file as they are written, not kept: a million rows
        // take a few megabytes. It costs shared strings (each text is written
        // where it stands, so a text repeated on many rows takes room each
        // time) and writing each sheet's rows in order.
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        // The library writes the temporary file in place, by its name.
        book_ = xlsx().workbook_new_opt(file_->temporaryPath().c_str(), &options);
        if (!book_) {
            fail(ENOMEM);
            return;
        }
        properties_.title = info_.title.data();
        properties_.subject = info_.subject.data();
        properties_.author = const_cast<char *>("Velmora");
        properties_.comments = const_cast<char *>(messages::kWorkbookComment.data());
        properties_.created = std::time(nullptr);
        check(xlsx().workbook_set_properties(book_, &properties_));
    }

    ~WorkbookParts() { discard(); }

    lxw_workbook *book() const { return book_; }
    bool failed() const { return !message_.empty(); }
    const std::string &message() const { return message_; }

    // The format of a kind of cell; nullptr for none.
    lxw_format *format(CellKind kind, int decimals, bool bold)
    {
        if (!book_)
            return nullptr;
        if (kind != CellKind::Decimal && kind != CellKind::Percent && kind != CellKind::Date)
            decimals = 0;
        const auto key = std::make_tuple(kind, decimals, bold);
        if (auto it = formats_.find(key); it != formats_.end())
            return it->second;
        lxw_format *f = xlsx().workbook_add_format(book_);
        const std::string code = formatCode(kind, decimals, tag_);
        xlsx().format_set_num_format(f, code.c_str());
        if (bold)
            xlsx().format_set_bold(f);
        if (kind == CellKind::Text)
            xlsx().format_set_text_wrap(f);
        xlsx().format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        formats_.emplace(key, f);
        return f;
    }

    lxw_format *header()
    {
        if (!header_ && book_) {
            header_ = xlsx().workbook_add_format(book_);
            xlsx().format_set_bold(header_);
            xlsx().format_set_bottom(header_, LXW_BORDER_THIN);
            xlsx().format_set_align(header_, LXW_ALIGN_VERTICAL_TOP);
        }
        return header_;
    }

    void check(lxw_error e)
    {
        if (e == LXW_NO_ERROR || failed())
            return;
        if (e == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            message_ = fileFailureMessage(target_, messages::kWorkbookTooManyRows);
        else if (e == LXW_ERROR_MEMORY_MALLOC_FAILED)
            fail(ENOMEM);
        else
            message_ =
                fileFailureMessage(target_, std::string(messages::kWorkbookFault) + xlsx().lxw_strerror(e) + ").");
    }

    void fail(int error)
    {
        if (!failed())
            message_ = fileFailureMessage(target_, error);
    }

    ExportResult commit()
    {
        if (!failed() && !book_)
            fail(ENOMEM);
        if (failed()) {
            discard();
            return {ExportStatus::Failed, message_};
        }
        errno = 0;
        const lxw_error closed = xlsx().workbook_close(book_);
        book_ = nullptr;
        if (closed != LXW_NO_ERROR) {
            // A file the library could not create or write says why in errno.
            const int error = errno;
            if (error != 0 && closed != LXW_ERROR_MEMORY_MALLOC_FAILED)
                fail(error);
            check(closed);
        } else {
            try {
                file_->commit();
            } catch (const FileFailure &failure) {
                message_ = failure.what();
            }
        }
        if (failed()) {
            discard();
            return {ExportStatus::Failed, message_};
        }
        file_.reset();
        return {ExportStatus::Written, {}};
    }

    void discard()
    {
        if (book_) {
            // The library writes what it has when closed; the file is then given up.
            xlsx().workbook_close(book_);
            book_ = nullptr;
        }
        if (file_)
            file_->discard();
        file_.reset();
    }

private:
    std::filesystem::path target_;
    std::optional<AtomicFile> file_;
    std::string tag_;
    WorkbookInfo info_;
    lxw_doc_properties properties_{};
    lxw_workbook *book_ = nullptr;
    lxw_format *header_ = nullptr;
    std::map<std::tuple<CellKind, int, bool>, lxw_format *> formats_;
    std::string message_;
};

// Cells

Cell Cell::euros(std::int64_t cents)
{
    Cell c;
    c.value_ = Value::Cents;
    c.kind_ = CellKind::Euro;
    c.integer_ = cents;
    return c;
}

Cell Cell::percent(double fraction, int decimals)
{
    Cell c;
    c.value_ = Value::Number;
    c.kind_ = CellKind::Percent;
    c.number_ = fraction;
    c.decimals_ = decimals;
    return c;
}

Cell Cell::integer(std::int64_t n)
{
    Cell c;
    c.value_ = Value::Number;
    c.kind_ = CellKind::Integer;
    c.number_ = static_cast<double>(n);
    return c;
}

Cell Cell::decimal(double x, int decimals)
{
    Cell c;
    c.value_ = Value::Number;
    c.kind_ = CellKind::Decimal;
    c.number_ = x;
    c.decimals_ = decimals;
    return c;
}

Cell Cell::date(DateTime when)
{
    Cell c;
    c.value_ = Value::Date;
    c.kind_ = CellKind::Date;
    c.date_ = when;
    c.decimals_ = when.timeOfDay ? 0 : 1; // which of the two date formats
    return c;
}

Cell Cell::text(std::string_view s)
{
    Cell c;
    c.value_ = Value::Text;
    c.kind_ = CellKind::Text;
    c.text_ = std::string(s);
    return c;
}

Cell Cell::formula(std::string_view formula, const Cell &cached)
{
    Cell c = cached;
    c.formula_ = std::string(formula);
    return c;
}

Cell Cell::shownNumber(std::string_view shown, Separators separators)
{
    double x = 0;
    try {
        x = readNumber(shown, separators);
    } catch (const CalcFailure &) {
        return text(shown);
    }
    // As many decimals as the text shows; a number in exponent form keeps
    // the reader's general form.
    char decimal[4];
    const std::string_view point(decimal, utf8::encode(separators.decimal, decimal));
    if (shown.find_first_of("eE") != std::string_view::npos)
        return Cell::decimal(x, -1);
    const std::size_t at = shown.find(point);
    int decimals = 0;
    if (at != std::string_view::npos)
        for (std::size_t i = at + point.size(); i < shown.size() && shown[i] >= '0' && shown[i] <= '9'; ++i)
            ++decimals;
    return Cell::decimal(x, decimals);
}

double Cell::number() const
{
    return value_ == Value::Cents ? static_cast<double>(integer_) / 100.0 : number_;
}

std::string cellReference(std::int64_t row, int column, std::string_view sheet)
{
    std::string ref;
    if (!sheet.empty()) {
        ref += '\'';
        for (char c : sheet) {
            if (c == '\'')
                ref += '\'';
            ref += c;
        }
        ref += "'!";
    }
    return ref + columnLetters(column) + std::to_string(row + 1);
}

// Sheets

Sheet::Sheet(WorkbookParts &parts, void *worksheet, std::vector<Column> columns)
    : parts_(&parts), worksheet_(worksheet), columns_(std::move(columns)), widths_(columns_.size(), 0)
{
    auto *ws = static_cast<lxw_worksheet *>(worksheet_);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const int col = static_cast<int>(c);
        // A bold title is about a tenth wider than its characters.
        noteWidth(col, textWidth(columns_[c].title) * 11 / 10 + 1);
        if (ws)
            parts_->check(xlsx().worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c),
                                                        cellText(columns_[c].title).c_str(), parts_->header()));
    }
    if (ws)
        xlsx().worksheet_freeze_panes(ws, 1, 0);
}

void Sheet::noteWidth(int column, std::size_t chars)
{
    if (column >= 0 && static_cast<std::size_t>(column) < widths_.size())
        widths_[static_cast<std::size_t>(column)] = std::max(widths_[static_cast<std::size_t>(column)], chars);
}

void Sheet::put(std::int64_t row, int column, const Cell &cell, bool bold)
{
    auto *ws = static_cast<lxw_worksheet *>(worksheet_);
    if (!ws || parts_->failed() || cell.value() == Cell::Value::Empty)
        return;
    if (row >= kSheetMaxRows) {
        parts_->check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        return;
    }
    const Column &col = columns_.at(static_cast<std::size_t>(column));
    const CellKind kind = cell.value() == Cell::Value::Text ? CellKind::Text : cell.kind().value_or(col.kind);
    const int decimals = cell.kind() ? cell.decimals() : col.decimals;
    lxw_format *format = parts_->format(kind, decimals, bold);
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    if (!cell.formulaText().empty()) {
        const std::string formula = cellText(cell.formulaText());
        if (cell.value() == Cell::Value::Text) {
            const std::string text = cellText(cell.textValue());
            noteWidth(column, textWidth(text));
            parts_->check(xlsx().worksheet_write_formula_str(ws, r, c, formula.c_str(), format, text.c_str()));
        } else {
            noteWidth(column, numberWidth(cell.number(), kind, decimals));
            parts_->check(xlsx().worksheet_write_formula_num(ws, r, c, formula.c_str(), format, cell.number()));
        }
        return;
    }
    switch (cell.value()) {
    case Cell::Value::Empty:
        break;
    case Cell::Value::Cents:
    case Cell::Value::Number:
        noteWidth(column, numberWidth(cell.number(), kind, decimals));
        parts_->check(xlsx().worksheet_write_number(ws, r, c, cell.number(), format));
        break;
    case Cell::Value::Date: {
        const DateTime &d = cell.when();
        lxw_datetime when{d.year, d.month, d.day, d.hour, d.minute, static_cast<double>(d.second)};
        noteWidth(column, d.timeOfDay ? 19 : 10);
        parts_->check(xlsx().worksheet_write_datetime(ws, r, c, &when, format));
        break;
    }
    case Cell::Value::Text: {
        const std::string text = cellText(cell.textValue());
        noteWidth(column, textWidth(text));
        parts_->check(xlsx().worksheet_write_string(ws, r, c, text.c_str(), format));
        break;
    }
    }
}

void Sheet::addRow(const std::vector<Cell> &cells)
{
    for (std::size_t c = 0; c < cells.size() && c < columns_.size(); ++c)
        put(next_, static_cast<int>(c), cells[c], false);
    ++next_;
}

void Sheet::summaryRow(std::string_view label, const std::vector<Cell> &cached, std::int64_t first, bool total)
{
    const std::int64_t last = next_ - 1; // the row above
    put(next_, 0, Cell::text(label), true);
    for (std::size_t c = 1; c < columns_.size(); ++c) {
        const Column &col = columns_[c];
        const Cell value = c < cached.size() ? cached[c] : Cell();
        if (col.summary == Summary::None || last < first) {
            put(next_, static_cast<int>(c), value, true);
            continue;
        }
        const int column = static_cast<int>(c);
        std::string formula;
        if (col.summary == Summary::Last) {
            // The last data row's value; a total after subtotals skips them,
            // so it names the row before its own subtotal line.
            formula = "=" + cellReference(total && subtotals_ ? last - 1 : last, column);
        } else {
            // A subtotal is a SUBTOTAL so that a total over rows that hold
            // subtotals leaves them out (a plain SUM would count them twice).
            const std::string range = cellReference(first, column) + ":" + cellReference(last, column);
            formula = subtotals_ ? "=SUBTOTAL(9," + range + ")" : "=SUM(" + range + ")";
        }
        put(next_, column, Cell::formula(formula, value.value() == Cell::Value::Empty ? Cell::euros(0) : value), true);
    }
    ++next_;
}

void Sheet::addSubtotal(std::string_view label, const std::vector<Cell> &cached)
{
    subtotals_ = true;
    summaryRow(label, cached, groupFirst_, false);
    groupFirst_ = next_;
}

void Sheet::addTotal(std::string_view label, const std::vector<Cell> &cached)
{
    summaryRow(label, cached, 1, true);
    groupFirst_ = next_;
}

void Sheet::finish()
{
    auto *ws = static_cast<lxw_worksheet *>(worksheet_);
    if (!ws)
        return;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const double width = std::min(kMaxColumnWidth, static_cast<double>(widths_[c]) + 2);
        parts_->check(
            xlsx().worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr));
    }
    worksheet_ = nullptr;
}

// The workbook

Workbook::Workbook(const std::filesystem::path &target, const WorkbookInfo &info, Separators separators)
    : parts_(std::make_unique<WorkbookParts>(target, info, separators))
{
}

Workbook::~Workbook()
{
    discard();
}

Sheet &Workbook::addSheet(std::string_view name, std::vector<Column> columns)
{
    if (!sheets_.empty())
        sheets_.back()->finish();
    lxw_worksheet *ws = nullptr;
    if (parts_->book() && !parts_->failed()) {
        ws = xlsx().workbook_add_worksheet(parts_->book(), sheetName(name).c_str());
        if (!ws)
            parts_->check(LXW_ERROR_SHEETNAME_ALREADY_USED);
    }
    sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(*parts_, ws, std::move(columns))));
    return *sheets_.back();
}

ExportResult Workbook::commit()
{
    if (!sheets_.empty())
        sheets_.back()->finish();
    ExportResult r = parts_->commit();
    sheets_.clear();
    return r;
}

void Workbook::discard()
{
    sheets_.clear();
    parts_->discard();
}

bool Workbook::failed() const
{
    return parts_->failed();
}

} // namespace velmora
