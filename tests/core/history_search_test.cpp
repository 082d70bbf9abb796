// SPDX-License-Identifier: GPL-3.0-or-later
// The history's search: a number finds the same value however it is typed
// and only whole numbers, words are looked for as they are; through the
// store, which both drivers read.
#include "history/search.h"
#include "history/store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velmora::history::Filter;
using velmora::history::Record;
using velmora::history::SearchQuery;
using velmora::history::Store;

// Runs queries against three stored records and compares the results of the matches with those
// each table row expects. A row goes through a real store on disk, so writing, filtering, counting
// and visiting are checked together: page, count and each must agree on the same filter. Records
// are told apart by their result text alone, so those texts must stay distinct. Two plain tests
// below call the number reader and the query parser directly, without a store.
struct Case {
    const char *name;
    const char *query;
    std::vector<std::string> found; // the results of the records it finds
};

// Three records, computed with a decimal comma and grouping dots (the last
// one typed with a decimal point, as a user may), their results distinct.
std::vector<Record> records()
{
    // The result is needed twice: it is copied into r.result first and moved into the Label10
    // caption last. Swapping the two would leave r.result moved-from, and the comparison rests on
    // it. Time and form are the same for the three records, which is why the query "form16" finds
    // them all.
    const auto make = [](std::string result, std::vector<std::string> answers, std::string caption) {
        Record r;
        r.time = "2026-03-02T09:41:07Z";
        r.form = "Form16";
        r.caption = std::move(caption);
        r.answers = std::move(answers);
        r.decimal = U',';
        r.grouping = U'.';
        r.result = result;
        r.captions = {{"Label10", std::move(result)}};
        return r;
    };
    return {
        make("1.199,10", {"200.000", "3,5", "30"}, "RATA DI UN MUTUO"),
        make("-21.857,75", {"500", "13,5", "12"}, "ULTIMO PAGAMENTO DI UN PRESTITO"),
        make("7.880,00", {"8000.5", "90"}, "SCONTO DI UNA TRATTA"),
    };
}

class HistorySearch : public ::testing::TestWithParam<Case> {};

TEST_P(HistorySearch, FindsTheRecordsItShould)
{
    // The process id keeps test processes that run side by side apart. Cases within one process
    // reuse the name, so the folder is removed before and after.
    const fs::path dir = fs::temp_directory_path() / ("velmora-search-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<std::string> found;
    {
        // The inner scope closes the store before its folder is removed.
        Store store = Store::open(dir);
        ASSERT_TRUE(store.available());
        for (const Record &r : records())
            ASSERT_TRUE(store.record(r));
        // A page of 100 is far more than three records, so nothing is cut off and its size can be
        // compared with the count.
        const Filter filter{GetParam().query};
        for (const Record &r : store.page(filter, 0, 100))
            found.push_back(r.result);
        // Both lists are sorted, so the table may name results in any order. Bytes decide:
        // "-21.857,75" comes before "1.199,10" because '-' sorts before the digits.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(store.count(filter), static_cast<std::int64_t>(found.size()));
        // The export reads the same records.
        std::size_t visited = 0;
        // The comma operator counts the record and then returns true, so the visitor does not end
        // the walk early.
        EXPECT_TRUE(store.each(filter, [&](const Record &) { return ++visited, true; }));
        EXPECT_EQ(visited, found.size());
    }
    fs::remove_all(dir);
    std::vector<std::string> wanted = GetParam().found;
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(found, wanted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, HistorySearch, ::testing::Values(
    Case{"GroupedAsRecorded", "200.000", {"1.199,10"}},
    Case{"Ungrouped", "200000", {"1.199,10"}},
    Case{"WithDecimals", "200000,00", {"1.199,10"}},
    Case{"GroupedWithDecimals", "200.000,00", {"1.199,10"}},
    Case{"EnglishGrouping", "200,000.00", {"1.199,10"}},
    Case{"AResultUngrouped", "1199,1", {"1.199,10"}},
    Case{"ADecimalNumber", "3,5", {"1.199,10"}},
    Case{"ADecimalPoint", "3.5", {"1.199,10"}},
    Case{"NotPartOfAnother", "13,5", {"-21.857,75"}},
    Case{"NotTheStartOfAnother", "2000", {}},
    Case{"NotTheEndOfAnother", "857,75", {}},
    Case{"UnsignedFindsNegative", "21857,75", {"-21.857,75"}},
    Case{"SignedFindsOnlyThatSign", "-21.857,75", {"-21.857,75"}},
    Case{"WrongSign", "-500", {}},
    Case{"TypedWithAPoint", "8000,50", {"7.880,00"}},
    Case{"AWord", "mutuo", {"1.199,10"}},
    Case{"AWordInOtherCase", "Prestito", {"-21.857,75"}},
    Case{"PartOfAWord", "rest", {"-21.857,75"}},
    Case{"EveryWordMustMatch", "rata 30", {"1.199,10"}},
    Case{"OneWordMissing", "tratta 30", {}},
    Case{"TheWindowsName", "form16", {"1.199,10", "-21.857,75", "7.880,00"}},
    Case{"Blanks", "   ", {"1.199,10", "-21.857,75", "7.880,00"}},
    Case{"NotANumber", "3,5,", {}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(HistorySearchNumbers, AreReadWithTheirSeparators)
{
    // clang-format off
    const struct { const char *text, *decimal, *grouping, *value; } cases[] = {
        {"200.000", ",", ".", "200000"},   {"200.000", ".", ",", "200"},     {"200000,00", ",", ".", "200000"},
        {"0,50", ",", ".", "0.5"},         {"007", ",", ".", "7"},           {"1.000.000,5", ",", ".", "1000000.5"},
        {"1'000'000", ".", "'", "1000000"}, {"12.34", ",", ".", ""},          {"1234.567", ",", ".", ""},
        {"1.2,3", ",", ".", ""},           {",5", ",", ".", ""},             {"5,", ",", ".", ""},
        {"1,2,3", ",", ".", ""},           {"", ",", ".", ""},               {"1\u00A0000", ",", "\u00A0", "1000"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(velmora::history::canonicalNumber(c.text, c.decimal, c.grouping), c.value) << c.text;
}

TEST(HistorySearchNumbers, AQueryOfBlanksIsEmpty)
{
    // A tab counts as a blank too. In the table above a query of blanks finds the three records,
    // as no filter would.
    EXPECT_TRUE(SearchQuery(" \t ").empty());
    EXPECT_FALSE(SearchQuery("3,5").empty());
}

} // namespace
