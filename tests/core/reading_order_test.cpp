// SPDX-License-Identifier: GPL-3.0-or-later
// The order a screen reader goes through each window in: the rows top to
// bottom, the formula after the data, the menu's options column by column.
#include "app/application.h"
#include "program/windows.h"
#include "window/reading_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

std::vector<std::string> namesInReadingOrder(const WindowDef &def)
{
    std::vector<std::string> names;
    for (std::size_t i : readingOrder(def))
        names.emplace_back(def.controls[i].name);
    return names;
}

std::ptrdiff_t placeOf(const std::vector<std::string> &names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) - names.begin();
}

class ReadingOrderOfEveryWindow : public testing::TestWithParam<const WindowDef *> {};

TEST_P(ReadingOrderOfEveryWindow, ReadsEachControlOnceRowsInOrderThenTheFormula)
{
    const WindowDef &def = *GetParam();
    const std::vector<std::string> names = namesInReadingOrder(def);

    std::vector<std::string> sorted = names, table;
    for (const ControlSpec &c : def.controls)
        table.emplace_back(c.name);
    std::sort(sorted.begin(), sorted.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(sorted, table) << "every control exactly once";

    std::ptrdiff_t previous = -1;
    for (const EchoRow &row : def.roles.rows) {
        const std::ptrdiff_t caption = placeOf(names, row.caption);
        EXPECT_GT(caption, previous) << row.caption << " follows the row above";
        EXPECT_EQ(placeOf(names, row.value), caption + 1) << row.value << " right after its caption";
        previous = caption + 1;
    }
    if (!def.roles.formula.empty()) {
        const std::ptrdiff_t formula = placeOf(names, def.roles.formula);
        EXPECT_GT(formula, previous) << "the formula after the data";
        const std::optional<std::size_t> heading = formulaHeading(def);
        ASSERT_TRUE(heading) << "the formula has its heading";
        EXPECT_EQ(def.controls[*heading].caption, "Formule applicate:");
        EXPECT_EQ(placeOf(names, def.controls[*heading].name), formula - 1);
    }

    // The buttons of one line, left to right.
    for (std::size_t k = 1; k < names.size(); ++k) {
        const ControlSpec &a = def.controls[readingOrder(def)[k - 1]];
        const ControlSpec &b = def.controls[readingOrder(def)[k]];
        if (a.kind == ControlKind::Command && b.kind == ControlKind::Command && a.top == b.top)
            EXPECT_LT(a.left, b.left) << a.name << " before " << b.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ReadingOrderOfEveryWindow, testing::ValuesIn(allWindows()),
                         [](const testing::TestParamInfo<const WindowDef *> &info) {
                             return std::string(info.param->name);
                         });

const WindowDef &windowNamed(std::string_view name)
{
    for (const WindowDef *def : allWindows())
        if (def->name == name)
            return *def;
    throw std::logic_error("no such window");
}

// The menu's two columns: the left one top to bottom, then the right one, as
// each is a list of its own and the Down arrow goes down a column.
TEST(ReadingOrder, MenuOptionsColumnByColumn)
{
    std::vector<std::string> options;
    for (const std::string &name : namesInReadingOrder(windowNamed("Form1")))
        if (name.starts_with("Option"))
            options.push_back(name);
    // As the menu sets them: by column from the left, each top to bottom.
    std::vector<const ControlSpec *> placed;
    for (const ControlSpec &c : windowNamed("Form1").controls)
        if (c.kind == ControlKind::Option)
            placed.push_back(&c);
    std::sort(placed.begin(), placed.end(), [](const ControlSpec *a, const ControlSpec *b) {
        return std::pair(a->left, a->top) < std::pair(b->left, b->top);
    });
    std::vector<std::string> expected;
    for (const ControlSpec *c : placed)
        expected.emplace_back(c->name);
    EXPECT_EQ(options, expected);
    const std::vector<std::string> names = namesInReadingOrder(windowNamed("Form1"));
    EXPECT_LT(placeOf(names, "Label1"), placeOf(names, "Option1")) << "the question before the answers";
    EXPECT_EQ(names.back(), "Command2");
}

// Labels that stand among the rows are read where they stand: the "%" after
// the value it follows, "I tuoi dati:" between the result and the data; the
// formula's heading, set beside the rows, only after them.
TEST(ReadingOrder, LabelsAmongTheRowsWhereTheyStand)
{
    const std::vector<std::string> names = namesInReadingOrder(windowNamed("Form8"));
    const auto from = names.begin() + placeOf(names, "Label9");
    const std::vector<std::string> data(from, from + 15);
    const std::vector<std::string> expected = {
        "Label9",  "Label5",  "Label10", "Label21", "Label13", "Label6",  "Label16", "Label8",
        "Label17", "Label11", "Label18", "Label12", "Label19", "Label15", "Label14",
    };
    EXPECT_EQ(data, expected);
}

TEST(ReadingOrder, LoanWindowWholeOrder)
{
    const std::vector<std::string> expected = {
        "Label7",  "Label20", "Label21", "Label1",  "Label2",  "Label4",  "Label19",  "Label13",  "Command4",
        "Label9",  "Label5",  "Label10", "Label22", "Label23", "Label6",  "Label16",  "Label8",   "Label17",
        "Label11", "Label18", "Label3",  "Label12", "Label15", "Label14", "Command3", "Command2", "Command1",
    };
    EXPECT_EQ(namesInReadingOrder(windowNamed("Form16")), expected);
}

} // namespace
} // namespace velmora
