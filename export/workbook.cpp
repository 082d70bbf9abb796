// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/workbook.h"

#include "dates/date.h"
#include "export/atomic_file.h"
#include "export/zip_file.h"
#include "messages/messages.h"
#include "values/utf8.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <new>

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

// Decimal digits of n.
int digitCount(std::uint64_t n)
{
    int d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return d;
}

// Characters a number takes in its format, roughly: digits, grouping,
// decimals, sign, suffix; from the digits of its whole part.
std::size_t shownWidth(std::size_t digits, bool negative, CellKind kind, int decimals)
{
    if (kind != CellKind::Percent)
        digits += (digits - 1) / 3;
    const int shown = kind == CellKind::Euro ? 2 : kind == CellKind::Integer ? 0 : std::max(decimals, 0);
    std::size_t w = digits + (shown > 0 ? static_cast<std::size_t>(shown) + 1 : 0) + (negative ? 1 : 0);
    if (kind == CellKind::Euro)
        w += 2;
    if (kind == CellKind::Percent)
        w += 1;
    if (kind == CellKind::Decimal && decimals < 0)
        w = std::max<std::size_t>(w, 12);
    return w;
}

std::size_t numberWidth(double x, CellKind kind, int decimals)
{
    const double whole = std::floor(std::fabs(x) * (kind == CellKind::Percent ? 100 : 1));
    const std::size_t digits = whole < 1e18 ? static_cast<std::size_t>(digitCount(static_cast<std::uint64_t>(whole)))
                                            : static_cast<std::size_t>(std::log10(whole)) + 1;
    return shownWidth(digits, x < 0, kind, decimals);
}

// The same for an amount in cents, without leaving integers.
std::size_t centsWidth(std::int64_t cents, CellKind kind, int decimals)
{
    if (kind == CellKind::Percent)
        return numberWidth(static_cast<double>(cents) / 100.0, kind, decimals);
    const std::uint64_t u = cents < 0 ? ~static_cast<std::uint64_t>(cents) + 1 : static_cast<std::uint64_t>(cents);
    return shownWidth(static_cast<std::size_t>(digitCount(u / 100)), cents < 0, kind, decimals);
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

// Appends s to out with XML's special characters escaped (quotes too, for
// an attribute's value).
void appendXml(std::string &out, std::string_view s)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char *with = nullptr;
        switch (s[i]) {
        case '&':
            with = "&amp;";
            break;
        case '<':
            with = "&lt;";
            break;
        case '>':
            with = "&gt;";
            break;
        case '"':
            with = "&quot;";
            break;
        default:
            continue;
        }
        out.append(s.substr(from, i - from)).append(with);
        from = i + 1;
    }
    out.append(s.substr(from));
}

// Writes s at out with XML's special characters escaped; at most 6 bytes a
// byte of s.
char *writeXml(char *out, std::string_view s)
{
    for (const char c : s) {
        switch (c) {
        case '&':
            out = std::copy_n("&amp;", 5, out);
            break;
        case '<':
            out = std::copy_n("&lt;", 4, out);
            break;
        case '>':
            out = std::copy_n("&gt;", 4, out);
            break;
        case '"':
            out = std::copy_n("&quot;", 6, out);
            break;
        default:
            *out++ = c;
        }
    }
    return out;
}

// Whether a text begins or ends with a blank, which XML keeps only when told.
bool spacedAtEnds(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    return !s.empty() && (blank(s.front()) || blank(s.back()));
}

std::string xml(std::string_view s)
{
    std::string out;
    appendXml(out, s);
    return out;
}

// Writes a number of cents as the decimal it is ("599.55", "-0.05", "12").
char *writeCents(char *out, std::int64_t cents)
{
    std::uint64_t u = static_cast<std::uint64_t>(cents);
    if (cents < 0) {
        *out++ = '-';
        u = ~u + 1;
    }
    out = std::to_chars(out, out + 24, u / 100).ptr;
    if (const unsigned frac = static_cast<unsigned>(u % 100); frac != 0) {
        *out++ = '.';
        *out++ = static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0)
            *out++ = static_cast<char>('0' + frac % 10);
    }
    return out;
}

// Writes a finite number in the fewest digits that read back the same.
char *writeNumber(char *out, double x)
{
    if (std::fabs(x) < 9e15 && x == std::floor(x))
        return std::to_chars(out, out + 24, static_cast<std::int64_t>(x)).ptr;
    return std::to_chars(out, out + 32, x).ptr;
}

// A date and time as a spreadsheet holds it: days since 30 December 1899
// and the fraction of the day, in the calendar of Excel's 1900 date system
// (which counts a 29 February 1900, so days before March 1900 are one less).
// Excel and openpyxl show those days as written; LibreOffice, which has no
// 29 February 1900, shows each day of January and February 1900 one earlier.
double dateSerial(const DateTime &d)
{
    std::int64_t days = dates::serial(dates::Date{d.year, d.month, d.day}) + 25569;
    if (days < 61)
        --days;
    return static_cast<double>(days) + (d.hour * 3600 + d.minute * 60 + d.second) / 86400.0;
}

// The width the file gives a column of `chars` characters: in characters of
// the default font (seven pixels wide) with its five pixels of padding, to a
// 256th, as spreadsheets store it.
double storedWidth(std::size_t chars)
{
    const double w = std::min(kMaxColumnWidth, static_cast<double>(chars) + 2);
    return std::floor((w * 7 + 5) / 7 * 256) / 256;
}

std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

} // namespace

// Everything of a workbook being written: the file and its zip container,
// the cell formats met so far, the sheets' names, the threads that deflate
// large sheets, and the first failure met.
class WorkbookParts {
public:
    WorkbookParts(const std::filesystem::path &target, const WorkbookInfo &info, Separators separators)
        : target_(target), tag_(localeTag(separators)), info_(info), created_(std::time(nullptr))
    {
        for (auto &kind : xfCache_)
            for (auto &decimals : kind)
                decimals[0] = decimals[1] = -1;
        guard([&] {
            file_.emplace(target);
            zip_.emplace(*file_);
        });
    }

    ~WorkbookParts() { discard(); }

    bool failed() const { return !message_.empty(); }
    const std::string &message() const { return message_; }

    void fail(int error)
    {
        if (!failed())
            message_ = fileFailureMessage(target_, error);
    }
    void fail(std::string_view reason)
    {
        if (!failed())
            message_ = fileFailureMessage(target_, reason);
    }

    // Runs f, keeping the first failure it meets instead of throwing it (and
    // then giving up the file).
    template <class F> void guard(F &&f)
    {
        if (failed())
            return;
        try {
            f();
            return;
        } catch (const FileFailure &failure) {
            if (!failed())
                message_ = failure.what();
        } catch (const ZipTooLarge &) {
            fail(messages::kWorkbookTooLarge);
        } catch (const std::bad_alloc &) {
            fail(ENOMEM);
        } catch (const std::length_error &) {
            fail(ENOMEM);
        }
        discard();
    }

    DeflatePool &pool()
    {
        if (!pool_)
            pool_ = std::make_unique<DeflatePool>();
        return *pool_;
    }

    // A new sheet's name, made valid and checked unique; empty when taken.
    std::string takeSheetName(std::string_view wanted)
    {
        std::string name = sheetName(wanted);
        for (const std::string &used : sheetNames_)
            if (asciiLower(used) == asciiLower(name)) {
                fail(messages::kWorkbookSheetNameUsed);
                return {};
            }
        sheetNames_.push_back(name);
        return name;
    }

    void addPart(std::string_view name, const DeflatedPart &part) { zip_->add(name, part); }

    // The style (xf) index of a kind of cell.
    int xf(CellKind kind, int decimals, bool bold)
    {
        if (kind != CellKind::Decimal && kind != CellKind::Percent && kind != CellKind::Date)
            decimals = 0;
        decimals = std::clamp(decimals, -1, 15);
        int &cached = xfCache_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(decimals + 1)][bold ? 1 : 0];
        if (cached < 0)
            cached = xfOf(formatCode(kind, decimals, tag_), bold, kind == CellKind::Text);
        return cached;
    }

    ExportResult commit()
    {
        if (failed() || !zip_) {
            fail(ENOMEM);
            discard();
            return {ExportStatus::Failed, message_};
        }
        guard([&] {
            zip_->add("xl/workbook.xml", deflated(workbookXml()));
            zip_->add("xl/_rels/workbook.xml.rels", deflated(workbookRelationships()));
            zip_->add("xl/styles.xml", deflated(stylesXml()));
            zip_->add("docProps/core.xml", deflated(coreXml()));
            zip_->add("docProps/app.xml", deflated(appXml()));
            zip_->add("_rels/.rels", deflated(packageRelationships()));
            zip_->add("[Content_Types].xml", deflated(contentTypes()));
            zip_->finish();
            zip_.reset();
            pool_.reset();
            file_->commit();
            file_.reset();
        });
        if (failed())
            return {ExportStatus::Failed, message_};
        return {ExportStatus::Written, {}};
    }

    void discard() noexcept
    {
        pool_.reset();
        zip_.reset();
        if (file_)
            file_->discard();
        file_.reset();
    }

    std::size_t sheetCount() const { return sheetNames_.size(); }

private:
    struct Xf {
        int numFmt;
        bool bold, wrap, header;
    };

    int xfOf(const std::string &code, bool bold, bool wrap)
    {
        int numFmt = 0;
        if (code == "@") {
            numFmt = 49;
        } else if (code != "General") {
            auto it = std::find(numFmts_.begin(), numFmts_.end(), code);
            if (it == numFmts_.end())
                it = numFmts_.insert(numFmts_.end(), code);
            numFmt = 164 + static_cast<int>(it - numFmts_.begin());
        }
        for (std::size_t i = 0; i < xfs_.size(); ++i)
            if (xfs_[i].numFmt == numFmt && xfs_[i].bold == bold && xfs_[i].wrap == wrap && !xfs_[i].header)
                return static_cast<int>(i);
        xfs_.push_back({numFmt, bold, wrap, false});
        return static_cast<int>(xfs_.size() - 1);
    }

    std::string workbookXml() const
    {
        std::string s(kXmlDeclaration);
        s.append("<workbook xmlns=\"").append(kMainNamespace).append("\" xmlns:r=\"").append(kRelationships);
        s.append("\"><workbookPr/><bookViews><workbookView/></bookViews><sheets>");
        for (std::size_t i = 0; i < sheetNames_.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            s.append("<sheet name=\"").append(xml(sheetNames_[i])).append("\" sheetId=\"").append(n);
            s.append("\" r:id=\"rId").append(n).append("\"/>");
        }
        // Recalculated when opened by a reader that can: the values stored are
        // the program's own, for the readers that cannot.
        s.append("</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>");
        return s;
    }

    std::string workbookRelationships() const
    {
        std::string s(kXmlDeclaration);
        s.append("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
        for (std::size_t i = 0; i < sheetNames_.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            s.append("<Relationship Id=\"rId").append(n).append("\" Type=\"").append(kRelationships);
            s.append("/worksheet\" Target=\"worksheets/sheet").append(n).append(".xml\"/>");
        }
        s.append("<Relationship Id=\"rId").append(std::to_string(sheetNames_.size() + 1)).append("\" Type=\"");
        s.append(kRelationships).append("/styles\" Target=\"styles.xml\"/></Relationships>");
        return s;
    }

    std::string stylesXml() const
    {
        std::string s(kXmlDeclaration);
        s.append("<styleSheet xmlns=\"").append(kMainNamespace).append("\">");
        if (!numFmts_.empty()) {
            s.append("<numFmts count=\"").append(std::to_string(numFmts_.size())).append("\">");
            for (std::size_t i = 0; i < numFmts_.size(); ++i)
                s.append("<numFmt numFmtId=\"")
                    .append(std::to_string(164 + i))
                    .append("\" formatCode=\"")
                    .append(xml(numFmts_[i]))
                    .append("\"/>");
            s.append("</numFmts>");
        }
        s.append("<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
                 "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
                 "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                 "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                 "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
                 "<border><left/><right/><top/><bottom style=\"thin\"><color auto=\"1\"/></bottom><diagonal/>"
                 "</border></borders>"
                 "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                 "</cellStyleXfs>");
        s.append("<cellXfs count=\"").append(std::to_string(xfs_.size())).append("\">");
        for (std::size_t i = 0; i < xfs_.size(); ++i) {
            const Xf &x = xfs_[i];
            s.append("<xf numFmtId=\"").append(std::to_string(x.numFmt)).append("\" fontId=\"");
            s.append(x.bold ? "1" : "0").append("\" fillId=\"0\" borderId=\"").append(x.header ? "1" : "0");
            s.append("\" xfId=\"0\"");
            if (i == 0) {
                s.append("/>");
                continue;
            }
            if (x.numFmt != 0)
                s.append(" applyNumberFormat=\"1\"");
            if (x.bold)
                s.append(" applyFont=\"1\"");
            if (x.header)
                s.append(" applyBorder=\"1\"");
            s.append(" applyAlignment=\"1\"><alignment vertical=\"top\"").append(x.wrap ? " wrapText=\"1\"" : "");
            s.append("/></xf>");
        }
        s.append("</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                 "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>");
        return s;
    }

    std::string coreXml() const
    {
        std::tm utc{};
        gmtime_r(&created_, &utc);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
        std::string s(kXmlDeclaration);
        s.append("<cp:coreProperties "
                 "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                 "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                 "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
        s.append("<dc:title>").append(xml(cellText(info_.title))).append("</dc:title>");
        s.append("<dc:subject>").append(xml(cellText(info_.subject))).append("</dc:subject>");
        s.append("<dc:creator>Velmora</dc:creator>");
        s.append("<dc:description>").append(xml(messages::kWorkbookComment)).append("</dc:description>");
        s.append("<dcterms:created xsi:type=\"dcterms:W3CDTF\">").append(when).append("</dcterms:created>");
        s.append("<dcterms:modified xsi:type=\"dcterms:W3CDTF\">").append(when).append("</dcterms:modified>");
        s.append("</cp:coreProperties>");
        return s;
    }

    // The program that wrote the file; no AppVersion, which Excel reads as
    // a version of its own ("16.0300").
    static std::string appXml()
    {
        std::string s(kXmlDeclaration);
        s.append("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
                 "<Application>Velmora</Application></Properties>");
        return s;
    }

    static std::string packageRelationships()
    {
        std::string s(kXmlDeclaration);
        s.append("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"")
            .append(kRelationships)
            .append("/officeDocument\" Target=\"xl/workbook.xml\"/>"
                    "<Relationship Id=\"rId2\" "
                    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
                    "Target=\"docProps/core.xml\"/>"
                    "<Relationship Id=\"rId3\" Type=\"")
            .append(kRelationships)
            .append("/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>");
        return s;
    }

    std::string contentTypes() const
    {
        constexpr std::string_view office = "application/vnd.openxmlformats-officedocument.";
        std::string s(kXmlDeclaration);
        s.append(
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
        s.append("<Override PartName=\"/docProps/app.xml\" ContentType=\"").append(office);
        s.append("extended-properties+xml\"/><Override PartName=\"/docProps/core.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>");
        s.append("<Override PartName=\"/xl/styles.xml\" ContentType=\"").append(office);
        s.append("spreadsheetml.styles+xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"").append(office);
        s.append("spreadsheetml.sheet.main+xml\"/>");
        for (std::size_t i = 0; i < sheetNames_.size(); ++i) {
            s.append("<Override PartName=\"/xl/worksheets/sheet").append(std::to_string(i + 1));
            s.append(".xml\" ContentType=\"").append(office).append("spreadsheetml.worksheet+xml\"/>");
        }
        s.append("</Types>");
        return s;
    }

    std::filesystem::path target_;
    std::optional<AtomicFile> file_;
    std::optional<ZipFile> zip_;
    std::unique_ptr<DeflatePool> pool_;
    std::string tag_;
    WorkbookInfo info_;
    std::time_t created_;
    // The default style, then the header's, then each format met.
    std::vector<Xf> xfs_{{0, false, false, false}, {0, true, false, true}};
    std::vector<std::string> numFmts_; // custom number formats, from id 164
    int xfCache_[6][17][2];            // kind, decimals + 1, bold: xf index or -1
    std::vector<std::string> sheetNames_;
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
    c.texts_ = std::make_shared<const Texts>(Texts{std::string(s), {}});
    return c;
}

Cell Cell::formula(std::string_view formula, const Cell &cached)
{
    Cell c = cached;
    c.texts_ = std::make_shared<const Texts>(Texts{cached.textValue(), std::string(formula)});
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

const std::string &Cell::textValue() const
{
    static const std::string none;
    return texts_ ? texts_->text : none;
}

const std::string &Cell::formulaText() const
{
    static const std::string none;
    return texts_ ? texts_->formula : none;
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

Sheet::Sheet(WorkbookParts &parts, int number, std::vector<Column> columns)
    : parts_(&parts), number_(number), columns_(std::move(columns)), widths_(columns_.size(), 0),
      amounts_(columns_.size(), {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()})
{
    if (parts_->failed())
        return;
    parts_->guard([&] {
        stream_ = std::make_unique<PartStream>(parts_->pool());
        for (std::size_t c = 0; c < columns_.size(); ++c)
            letters_.push_back(columnLetters(static_cast<int>(c)));
        next_ = 0;
        if (!beginRow())
            return;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            // A bold title is about a tenth wider than its characters.
            noteWidth(static_cast<int>(c), textWidth(cellText(columns_[c].title)) * 11 / 10 + 1);
            putText(static_cast<int>(c), columns_[c].title, 1);
        }
        endRow();
    });
    next_ = 1;
    if (parts_->failed())
        stream_.reset();
}

Sheet::~Sheet() = default;

void Sheet::noteWidth(int column, std::size_t chars)
{
    if (column >= 0 && static_cast<std::size_t>(column) < widths_.size())
        widths_[static_cast<std::size_t>(column)] = std::max(widths_[static_cast<std::size_t>(column)], chars);
}

bool Sheet::beginRow()
{
    if (!stream_ || parts_->failed())
        return false;
    if (next_ >= kSheetMaxRows) {
        parts_->fail(messages::kWorkbookTooManyRows);
        stream_.reset();
        return false;
    }
    rowTextLength_ = static_cast<int>(std::to_chars(rowText_, rowText_ + sizeof rowText_, next_ + 1).ptr - rowText_);
    lastColumn_ = -1;
    char *p = stream_->reserve(48);
    p = std::copy_n("<row r=\"", 8, p);
    p = std::copy_n(rowText_, rowTextLength_, p);
    p = std::copy_n("\">", 2, p);
    stream_->wrote(p);
    return true;
}

void Sheet::endRow()
{
    stream_->append("</row>");
    stream_->flush();
}

// A cell's opening up to its style's value: "<c s=\"3" after the cell on its
// left, "<c r=\"D7\" s=\"3" after a gap (where a reader could not tell its
// column by counting).
char *Sheet::openCell(char *p, int column, int xf)
{
    if (column == lastColumn_ + 1) {
        p = std::copy_n("<c s=\"", 6, p);
    } else {
        const std::string &letters = letters_[static_cast<std::size_t>(column)];
        p = std::copy_n("<c r=\"", 6, p);
        p = std::copy(letters.begin(), letters.end(), p);
        p = std::copy_n(rowText_, rowTextLength_, p);
        p = std::copy_n("\" s=\"", 5, p);
    }
    lastColumn_ = column;
    return std::to_chars(p, p + 8, xf).ptr;
}

void Sheet::putText(int column, std::string_view text, int xf)
{
    const std::string shown = cellText(text);
    char *p = stream_->reserve(96 + 6 * shown.size());
    p = openCell(p, column, xf);
    constexpr std::string_view plain = "\" t=\"inlineStr\"><is><t>";
    constexpr std::string_view spaced = "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
    const std::string_view open = spacedAtEnds(shown) ? spaced : plain;
    p = std::copy(open.begin(), open.end(), p);
    p = writeXml(p, shown);
    p = std::copy_n("</t></is></c>", 13, p);
    stream_->wrote(p);
}

void Sheet::put(int column, const Cell &cell, bool bold)
{
    if (cell.value() == Cell::Value::Empty)
        return;
    const Column &col = columns_[static_cast<std::size_t>(column)];
    const CellKind kind = cell.value() == Cell::Value::Text ? CellKind::Text : cell.kind().value_or(col.kind);
    const int decimals = cell.kind() ? cell.decimals() : col.decimals;
    const int xf = parts_->xf(kind, decimals, bold);

    // The most common cell, an amount: written in place.
    if (cell.value() == Cell::Value::Cents && kind == CellKind::Euro && !cell.hasFormula()) {
        auto &[lowest, highest] = amounts_[static_cast<std::size_t>(column)];
        lowest = std::min(lowest, cell.cents());
        highest = std::max(highest, cell.cents());
        char *p = openCell(stream_->reserve(96), column, xf);
        p = writeCents(std::copy_n("\"><v>", 5, p), cell.cents());
        stream_->wrote(std::copy_n("</v></c>", 8, p));
        return;
    }

    // A number's value, or nothing when it has none a sheet can hold.
    char value[48];
    char *v = value;
    switch (cell.value()) {
    case Cell::Value::Cents:
        v = writeCents(v, cell.cents());
        noteWidth(column, centsWidth(cell.cents(), kind, decimals));
        break;
    case Cell::Value::Number:
        if (std::isfinite(cell.number()))
            v = writeNumber(v, cell.number());
        noteWidth(column, numberWidth(cell.number(), kind, decimals));
        break;
    case Cell::Value::Date:
        v = writeNumber(v, dateSerial(cell.when()));
        noteWidth(column, cell.when().timeOfDay ? 19 : 10);
        break;
    case Cell::Value::Empty:
    case Cell::Value::Text:
        break;
    }
    const bool text = cell.value() == Cell::Value::Text;
    const bool error = !text && v == value; // not finite: shown as #NUM!

    if (cell.hasFormula()) {
        std::string_view formula = cell.formulaText();
        if (!formula.empty() && formula.front() == '=')
            formula.remove_prefix(1);
        const std::string f = cellText(formula);
        const std::string shown = text ? cellText(cell.textValue()) : std::string();
        if (text)
            noteWidth(column, textWidth(shown));
        char *p = stream_->reserve(128 + 6 * (f.size() + shown.size()));
        p = openCell(p, column, xf);
        const std::string_view open = text ? "\" t=\"str\"><f>" : error ? "\" t=\"e\"><f>" : "\"><f>";
        p = std::copy(open.begin(), open.end(), p);
        p = writeXml(p, f);
        p = std::copy_n("</f><v>", 7, p);
        if (text)
            p = writeXml(p, shown);
        else if (error)
            p = std::copy_n("#NUM!", 5, p);
        else
            p = std::copy(value, v, p);
        p = std::copy_n("</v></c>", 8, p);
        stream_->wrote(p);
        return;
    }
    if (text) {
        noteWidth(column, textWidth(cellText(cell.textValue())));
        putText(column, cell.textValue(), xf);
        return;
    }
    char *p = stream_->reserve(128);
    p = openCell(p, column, xf);
    if (error) {
        p = std::copy_n("\" t=\"e\"><v>#NUM!</v></c>", 24, p);
    } else {
        p = std::copy_n("\"><v>", 5, p);
        p = std::copy(value, v, p);
        p = std::copy_n("</v></c>", 8, p);
    }
    stream_->wrote(p);
}

void Sheet::addRow(const std::vector<Cell> &cells)
{
    parts_->guard([&] {
        if (!beginRow())
            return;
        for (std::size_t c = 0; c < cells.size() && c < columns_.size(); ++c)
            put(static_cast<int>(c), cells[c], false);
        endRow();
    });
    if (parts_->failed())
        stream_.reset();
    ++next_;
}

void Sheet::summaryRow(std::string_view label, const std::vector<Cell> &cached, std::int64_t first, bool total)
{
    const std::int64_t last = next_ - 1; // the row above
    parts_->guard([&] {
        if (!beginRow())
            return;
        if (!columns_.empty())
            put(0, Cell::text(label), true);
        for (std::size_t c = 1; c < columns_.size(); ++c) {
            const Column &col = columns_[c];
            const Cell value = c < cached.size() ? cached[c] : Cell();
            if (col.summary == Summary::None || last < first) {
                put(static_cast<int>(c), value, true);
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
            put(column, Cell::formula(formula, value.value() == Cell::Value::Empty ? Cell::euros(0) : value), true);
        }
        endRow();
    });
    if (parts_->failed())
        stream_.reset();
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
    if (!stream_)
        return;
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (const auto [lowest, highest] = amounts_[c]; lowest <= highest) {
            noteWidth(static_cast<int>(c), centsWidth(lowest, CellKind::Euro, 0));
            noteWidth(static_cast<int>(c), centsWidth(highest, CellKind::Euro, 0));
        }
    parts_->guard([&] {
        // What comes before the rows, now that their count and widths are known.
        std::string head(kXmlDeclaration);
        head.append("<worksheet xmlns=\"").append(kMainNamespace).append("\" xmlns:r=\"").append(kRelationships);
        head.append("\"><dimension ref=\"A1");
        if (!columns_.empty())
            head.append(":").append(letters_.back()).append(std::to_string(next_));
        head.append("\"/><sheetViews><sheetView ").append(number_ == 1 ? "tabSelected=\"1\" " : "");
        // The header row frozen above the rows.
        head.append("workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                    "state=\"frozen\"/><selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>"
                    "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>");
        if (!columns_.empty()) {
            head.append("<cols>");
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                char width[32];
                const char *end = std::to_chars(width, width + sizeof width, storedWidth(widths_[c])).ptr;
                const std::string n = std::to_string(c + 1);
                head.append("<col min=\"").append(n).append("\" max=\"").append(n).append("\" width=\"");
                head.append(width, static_cast<std::size_t>(end - width)).append("\" customWidth=\"1\"/>");
            }
            head.append("</cols>");
        }
        head.append("<sheetData>");
        parts_->addPart("xl/worksheets/sheet" + std::to_string(number_) + ".xml",
                        stream_->finish(head, "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
                                              "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>"));
    });
    stream_.reset();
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
    if (!parts_->failed())
        parts_->takeSheetName(name);
    sheets_.push_back(
        std::unique_ptr<Sheet>(new Sheet(*parts_, static_cast<int>(parts_->sheetCount()), std::move(columns))));
    return *sheets_.back();
}

ExportResult Workbook::commit()
{
    // A workbook holds at least one sheet.
    if (sheets_.empty())
        addSheet({}, {});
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
