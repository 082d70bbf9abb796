// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/reading_order.h"

#include <algorithm>
#include <cstdlib>

namespace velmora {

namespace {

// How far a heading's bottom edge may stand from the top of what it heads.
constexpr int kHeadingGap = 240;
// Option buttons whose left edges are this close stand in one column.
constexpr int kColumnSlack = 600;
// Command buttons whose top edges are this close stand on one line.
constexpr int kLineSlack = 120;

std::optional<std::size_t> indexOf(const WindowDef &def, std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < def.controls.size(); ++i)
        if (def.controls[i].name == name)
            return i;
    return std::nullopt;
}

bool overlapsAcross(const ControlSpec &a, const ControlSpec &b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width;
}

// The option buttons, column by column, each column top to bottom.
std::vector<std::size_t> optionsByColumn(const WindowDef &def)
{
    std::vector<std::size_t> options;
    for (std::size_t i = 0; i < def.controls.size(); ++i)
        if (def.controls[i].kind == ControlKind::Option)
            options.push_back(i);
    std::stable_sort(options.begin(), options.end(),
                     [&](std::size_t a, std::size_t b) { return def.controls[a].left < def.controls[b].left; });
    // Each option's column: a new one where a left edge stands clearly to
    // the right of the column's first.
    std::vector<std::pair<int, std::size_t>> keyed;
    int column = -1;
    int columnLeft = 0;
    for (std::size_t i : options) {
        const int left = def.controls[i].left;
        if (column < 0 || left - columnLeft > kColumnSlack) {
            ++column;
            columnLeft = left;
        }
        keyed.emplace_back(column, i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return def.controls[a.second].top < def.controls[b.second].top;
    });
    std::vector<std::size_t> out;
    for (const auto &k : keyed)
        out.push_back(k.second);
    return out;
}

// The value rows top to bottom, each caption before its value, with the other
// labels set among them ("I tuoi dati:" between the result and the data, a
// "%" beside a value) after the row they stand beside or below; then the
// formula after its heading.
std::vector<std::size_t> dataBlock(const WindowDef &def)
{
    std::vector<std::size_t> block;
    const auto has = [&](std::size_t i) { return std::find(block.begin(), block.end(), i) != block.end(); };
    std::vector<std::pair<int, std::vector<std::size_t>>> rows; // top, its controls
    for (const EchoRow &row : def.roles.rows) {
        std::vector<std::size_t> members;
        int top = 0;
        for (std::string_view name : {row.caption, row.value})
            if (const auto i = indexOf(def, name); i && !has(*i)) {
                top = members.empty() ? def.controls[*i].top : std::min(top, def.controls[*i].top);
                members.push_back(*i);
                block.push_back(*i);
            }
        if (!members.empty())
            rows.emplace_back(top, std::move(members));
    }
    std::vector<std::size_t> formula;
    for (const std::optional<std::size_t> i : {formulaHeading(def), indexOf(def, def.roles.formula)})
        if (i && !has(*i) && std::find(formula.begin(), formula.end(), *i) == formula.end())
            formula.push_back(*i);
    if (!rows.empty()) {
        int first = rows.front().first;
        int last = first;
        for (const auto &r : rows) {
            first = std::min(first, r.first);
            last = std::max(last, r.first);
        }
        std::vector<std::size_t> among;
        for (std::size_t i = 0; i < def.controls.size(); ++i) {
            const ControlSpec &c = def.controls[i];
            if (c.kind == ControlKind::Label && !has(i) &&
                std::find(formula.begin(), formula.end(), i) == formula.end() && c.top >= first && c.top <= last)
                among.push_back(i);
        }
        std::stable_sort(among.begin(), among.end(), [&](std::size_t a, std::size_t b) {
            const ControlSpec &x = def.controls[a];
            const ControlSpec &y = def.controls[b];
            return x.top != y.top ? x.top < y.top : x.left < y.left;
        });
        block.clear();
        std::size_t next = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            block.insert(block.end(), rows[r].second.begin(), rows[r].second.end());
            // The labels that stand before the next row's top.
            const bool lastRow = r + 1 == rows.size();
            while (next < among.size() && (lastRow || def.controls[among[next]].top < rows[r + 1].first))
                block.push_back(among[next++]);
        }
    }
    block.insert(block.end(), formula.begin(), formula.end());
    return block;
}

// The command buttons, in lines: buttons whose tops are this close stand on
// one line, read left to right.
std::vector<std::vector<std::size_t>> buttonLines(const WindowDef &def)
{
    std::vector<std::size_t> buttons;
    for (std::size_t i = 0; i < def.controls.size(); ++i)
        if (def.controls[i].kind == ControlKind::Command)
            buttons.push_back(i);
    std::stable_sort(buttons.begin(), buttons.end(),
                     [&](std::size_t a, std::size_t b) { return def.controls[a].top < def.controls[b].top; });
    std::vector<std::vector<std::size_t>> lines;
    for (std::size_t i : buttons) {
        if (lines.empty() || def.controls[i].top - def.controls[lines.back().front()].top > kLineSlack)
            lines.emplace_back();
        lines.back().push_back(i);
    }
    for (std::vector<std::size_t> &line : lines)
        std::stable_sort(line.begin(), line.end(),
                         [&](std::size_t a, std::size_t b) { return def.controls[a].left < def.controls[b].left; });
    return lines;
}

} // namespace

std::optional<std::size_t> formulaHeading(const WindowDef &def)
{
    const std::optional<std::size_t> formula = indexOf(def, def.roles.formula);
    if (!formula)
        return std::nullopt;
    const ControlSpec &f = def.controls[*formula];
    std::optional<std::size_t> best;
    int bestGap = kHeadingGap + 1;
    for (std::size_t i = 0; i < def.controls.size(); ++i) {
        const ControlSpec &c = def.controls[i];
        if (i == *formula || c.kind != ControlKind::Label || c.top >= f.top || !overlapsAcross(c, f))
            continue;
        bool inRow = false;
        for (const EchoRow &row : def.roles.rows)
            inRow = inRow || c.name == row.caption || c.name == row.value;
        const int gap = std::abs(f.top - (c.top + c.height));
        if (!inRow && gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    return best;
}

std::vector<std::size_t> readingOrder(const WindowDef &def)
{
    const std::size_t n = def.controls.size();
    // Each control's block, read as one where its first member stands.
    std::vector<std::vector<std::size_t>> blocks = {dataBlock(def), optionsByColumn(def)};
    for (std::vector<std::size_t> &line : buttonLines(def))
        blocks.push_back(std::move(line));

    std::vector<std::size_t> order;
    order.reserve(n);
    std::vector<bool> placed(n, false);
    const auto place = [&](const std::vector<std::size_t> &block) {
        for (std::size_t i : block)
            if (!placed[i]) {
                placed[i] = true;
                order.push_back(i);
            }
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (placed[i])
            continue;
        const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const std::vector<std::size_t> &b) {
            return std::find(b.begin(), b.end(), i) != b.end();
        });
        if (block != blocks.end())
            place(*block);
        else
            place({i});
    }
    return order;
}

} // namespace velmora
