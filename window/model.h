// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora {

enum class ControlKind { Label, Option, Check, Command, Picture };
enum class Align { Left, Centre };

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// The colours the windows' control tables use.
constexpr Rgb kGreen = 0x80FF80;
constexpr Rgb kPaleGreen = 0xC0FFC0;
constexpr Rgb kYellow = 0xFFFF00;
constexpr Rgb kCyan = 0xC0FFFF;
constexpr Rgb kPink = 0xFFC0FF;
constexpr Rgb kOrange = 0xFFC080;
constexpr Rgb kBlue = 0x0000FF;

// One row of a window's control table: positions and sizes in twips
// (15 twips are one pixel at 96 dpi). A background of nullopt is the
// system's button face (command buttons, check boxes) or none (the picture).
struct ControlSpec {
    std::string_view name;
    ControlKind kind;
    std::string_view caption;
    int left;
    int top;
    int width;
    int height;
    std::optional<Rgb> background;
    std::optional<Rgb> color = std::nullopt;
    Align align = Align::Left;
    double fontSize = 12;
    bool bold = true;
    std::string_view font = "MS Sans Serif";
    // Name of the embedded image a picture control shows, e.g. "form3.jpg".
    std::string_view picture = {};
};

// Title labels: 13.5 point bold, blue on green, centred.
constexpr double kTitleSize = 13.5;

class HandlerContext;
using Handler = std::function<void(HandlerContext &)>;

enum class CommandRole { Go, Return, Print, Exit, DataEntry };

// Which command button of a window plays which role. Data-entry buttons carry
// the window's own handler.
struct CommandBinding {
    std::string_view command;
    CommandRole role;
    Handler handler = {};
};

// A row of values a window shows: the label with the row's caption and the
// label with its value.
struct EchoRow {
    std::string_view caption;
    std::string_view value;
    // The label that shows the value's unit after it ("%"), if any: copies and
    // reports carry it with the value.
    std::string_view unit = {};
};

// A loan window's loan, by role (calculators/loan/loan_roles.h).
struct LoanRoles;

// A menu option and the window it opens.
struct Topic {
    std::string_view option;
    std::string_view form;
};

// What a window shows, by role, as the window itself declares it: copy,
// reports, the schedule and the history read these and know no control names.
struct WindowRoles {
    std::string_view dataEntry = {}; // the command that computes; empty on the menu
    std::string_view formula = {};   // the label with the formula applied
    // Every value row, top to bottom, results included.
    std::span<const EchoRow> rows = {};
    // The value labels that hold the result on every computation; empty where
    // each computation names its own (the solver windows).
    std::vector<std::string_view> results = {};
    // Only on a loan window: where its loan is found, for its schedule.
    std::shared_ptr<const LoanRoles> loan = nullptr;
    // On the menu: its options in the order "Vai" tests them.
    std::span<const Topic> topics = {};
    // Every prompt the data entry may ask, in the order first asked: a
    // calculator asks all of them in this order, a solver those of the
    // combination ticked.
    std::vector<std::string_view> prompts = {};
};

// Everything fixed about a window: caption, design size, controls in table
// order, and what its buttons do.
struct WindowDef {
    std::string_view name;
    std::string_view caption;
    int clientWidth;
    int clientHeight;
    std::span<const ControlSpec> controls;
    std::vector<CommandBinding> commands;
    // Keyboard focus order; empty means the order of the table.
    std::span<const std::string_view> tabOrder = {};
    WindowRoles roles = {};
};

// Throws std::logic_error when a window's roles name a control its table does
// not have, or of the wrong kind.
void checkRoles(const WindowDef &def);

// What one computation showed, as the history keeps it and a reopened window
// gets back: the answers as typed, the ticks, the separators, every caption the
// click wrote and the labels that hold the result.
struct ResultRecord {
    std::vector<std::string> answers;               // in prompt order; a Cancel is ""
    std::vector<std::pair<std::string, int>> ticks; // check boxes at the press
    char32_t decimal = U'.';
    char32_t grouping = U',';
    std::vector<std::pair<std::string, std::string>> captions; // control -> text, in order
    std::string formula;
    std::vector<std::string> resultLabels;
};

enum class WindowState { NotCreated, Visible, Hidden };

// The live state of one control: its current caption, and for an option button
// (0/1) or a check box (0/1) its value.
struct ControlState {
    const ControlSpec *row;
    std::string caption;
    int value = 0;
};

// A created window. It keeps its captions, ticks and selection for the whole
// run; hiding it changes nothing inside.
class Window {
public:
    explicit Window(const WindowDef &def);

    const WindowDef &def() const { return *def_; }
    std::string_view name() const { return def_->name; }
    std::vector<ControlState> &controls() { return controls_; }
    const std::vector<ControlState> &controls() const { return controls_; }

    ControlState *find(std::string_view control);
    const ControlState *find(std::string_view control) const;
    // The control, which must exist on this window (a missing one is a
    // programming error and throws std::logic_error).
    ControlState &at(std::string_view control);
    const ControlState &at(std::string_view control) const;

    // The last computation this window shows; nullopt before the first, and
    // after a click that emptied its labels.
    const std::optional<ResultRecord> &lastResult() const { return lastResult_; }
    void setLastResult(std::optional<ResultRecord> r) { lastResult_ = std::move(r); }

private:
    const WindowDef *def_;
    std::vector<ControlState> controls_;
    // Each control's place in controls_, by name (the first of a name wins):
    // handlers look their labels up on every click.
    std::unordered_map<std::string_view, std::size_t> byName_;
    std::optional<ResultRecord> lastResult_;
};

} // namespace velmora
