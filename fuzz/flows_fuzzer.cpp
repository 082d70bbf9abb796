// SPDX-License-Identifier: GPL-3.0-or-later
// The cash-flow and days windows' inputs: a CSV file of any bytes read as a
// series, and script lines of the flows and days commands with arguments of
// any bytes, carried out by the replay driver. Checked:
// - a CSV is either read (then every flow is within the limits and the series
//   is one the window accepts) or refused with a sentence naming what is
//   wrong, never both;
// - every figure is text: no "nan" or "inf", every root within the range
//   searched and ascending;
// - a refused command or file changes nothing (the dump before and after is
//   the same);
// - the flows written as CSV by the window's menu and imported again are the
//   same series: the same figures, amounts and notes;
// - the copy and the PDF report of any series are made.
//
// Encoding: the first byte chooses the mode (even: CSV, odd: script) and the
// separators; in script mode each line is the bytes up to a newline, made a
// flows or days command by its first byte (from 0xF0 on, one of the cash-flow
// window's menu actions).
#include "cashflows/flows.h"
#include "export/flows_csv.h"
#include "replay/replay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace velmora;

constexpr Separators kSeparators[] = {{U'.', U','}, {U',', U'.'}, {U',', U'\u202F'}, {U'.', U'\''}};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkText(std::string_view s)
{
    require(s.find("nan") == std::string_view::npos && s.find("inf") == std::string_view::npos);
}

void checkFigures(const cashflows::FlowSheet &sheet, Separators sep)
{
    const cashflows::Figures f = sheet.figures();
    if (!f.error.empty())
        return;
    for (const cashflows::RootSearch *search : {&f.irr, &f.xirr})
        for (std::size_t k = 0; k < search->roots.size(); ++k) {
            const double r = search->roots[k].rate;
            require(r > cashflows::kLowestRate && r < cashflows::kHighestRate);
            require(k == 0 || search->roots[k - 1].rate < r);
        }
    const cashflows::FiguresText t = cashflows::describe(f, sep);
    for (const std::string *s : {&t.npv, &t.npvSpreadsheet, &t.mirr, &t.xnpv, &t.payback, &t.discountedPayback})
        checkText(*s);
    for (const std::string &s : t.irr)
        checkText(s);
    for (const std::string &s : t.xirr)
        checkText(s);
}

// The table of a "Copia" event but for its first column (a row's place is
// written to the CSV as its period number).
std::string amountsAndNotes(const std::string &event)
{
    const std::string text = nlohmann::json::parse(event).at("text").get<std::string>();
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view row(text.data() + at, end - at);
        if (row.empty())
            break; // the figures follow
        out += row.substr(std::min(row.find('\t'), row.size()));
        out += '\n';
        at = end + 1;
    }
    return out;
}

// One of the cash-flow window's menu actions, by its byte; returns the next
// line number. The round trip through a CSV file must give back the same
// table and figures.
int menu(replay::Driver &driver, std::string &last, std::uint8_t which, int line)
{
    static const std::string path = (std::filesystem::temp_directory_path() / "velmora-fuzz-flows.csv").string();
    static const std::string report = (std::filesystem::temp_directory_path() / "velmora-fuzz-flows.pdf").string();
    switch (which % 3) {
    case 0: {
        driver.execute("dump Flows", line++);
        const std::string figures = last;
        driver.execute("menu Flows copy", line++);
        const std::string table = amountsAndNotes(last);
        driver.execute("save " + path, line++);
        driver.execute("menu Flows csv", line++);
        const bool written = last.find("\"event\":\"file\"") != std::string::npos;
        driver.execute("save " + path, line++);
        driver.execute("menu Flows import", line++);
        driver.execute("dump Flows", line++);
        if (written)
            require(last == figures);
        driver.execute("menu Flows copy", line++);
        if (written)
            require(amountsAndNotes(last) == table);
        break;
    }
    case 1:
        driver.execute("menu Flows copy", line++);
        require(last.find("\"event\":\"clipboard\"") != std::string::npos);
        break;
    default:
        driver.execute("save " + report, line++);
        driver.execute("menu Flows pdf", line++);
        require(last.find("\"event\":\"print\"") != std::string::npos);
        break;
    }
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Separators sep = kSeparators[(data[0] >> 1) % std::size(kSeparators)];
    const std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        const FlowsImport r = readFlowsCsvText(rest, sep);
        require(r.error.empty() != r.flows.empty());
        if (r.error.empty()) {
            require(r.flows.size() <= cashflows::kMostFlows);
            cashflows::FlowSheet sheet;
            require(sheet.replaceAll(r.flows).empty());
            require(sheet.setRate("10", sep).empty());
            checkFigures(sheet, sep);
        }
        return 0;
    }
    std::string last;
    replay::Driver driver([&](const replay::Event &e) { last = e.line(); });
    driver.execute(sep.decimal == U',' ? "separators , ." : "separators . ,", 1);
    driver.execute("menu Form1 flows", 2);
    driver.execute("menu Form1 days", 3);
    static constexpr std::string_view kVerbs[] = {
        "flows add ",      "flows add 3 ",  "flows add 01/01/2026 ", "flows rate ",  "flows finance ",
        "flows reinvest ", "flows remove ", "flows move ",           "flows clear",  "days from ",
        "days to ",        "days add ",     "menu Days copy",        "menu Days pdf"};
    std::size_t i = 0;
    int line = 4;
    while (i < rest.size() && line < 200) {
        const std::size_t end = std::min(rest.find('\n', i), rest.size());
        std::string_view text = rest.substr(i, end - i);
        i = end + 1;
        if (text.empty())
            continue;
        if (static_cast<std::uint8_t>(text[0]) >= 0xF0) {
            line = menu(driver, last, static_cast<std::uint8_t>(text[0]), line);
            continue;
        }
        const std::string_view verb = kVerbs[static_cast<std::uint8_t>(text[0]) % std::size(kVerbs)];
        text.remove_prefix(1);
        const bool flows = verb.substr(0, 5) == "flows";
        driver.execute(flows ? "dump Flows" : "dump Days", line++);
        const std::string before = last;
        const std::string command = std::string(verb) + std::string(text);
        // A refusal is a message event, or a script error.
        const replay::Driver::Status status = driver.execute(command, line++);
        const bool refused =
            last.find("\"event\":\"message\"") != std::string::npos || status == replay::Driver::Status::ScriptError;
        driver.execute(flows ? "dump Flows" : "dump Days", line++);
        if (refused)
            require(last == before);
        const nlohmann::json dump = nlohmann::json::parse(last);
        for (const char *key : {"npv", "npvSpreadsheet", "mirr", "xnpv", "actual360", "actual365", "added"})
            if (dump.contains(key) && dump[key].is_string())
                checkText(dump[key].get<std::string>());
        for (const char *key : {"irr", "xirr"})
            if (dump.contains(key))
                for (const auto &root : dump[key])
                    checkText(root.get<std::string>());
    }
    return 0;
}
