// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

// Whether two names (of windows, controls, commands, quantities) are equal,
// compared a character at a time from the end: they are a few characters
// long, and names of one kind differ in the number that ends them (Form14 and
// Form15, Label10 and Label16), so most comparisons stop at once.
inline bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = a.size(); k > 0; --k)
        if (a[k - 1] != b[k - 1])
            return false;
    return true;
}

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

private:
    const WindowDef *def_;
    std::vector<ControlState> controls_;
    // FNV-1a: control names are a few bytes long, for which it is quicker
    // than the standard library's hash.
    struct NameHash {
        std::size_t operator()(std::string_view name) const noexcept
        {
            std::uint64_t h = 14695981039346656037u;
            for (char c : name)
                h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
            return static_cast<std::size_t>(h);
        }
    };
    // Each control's place in controls_, by name (the first of a name wins):
    // handlers look their labels up on every click.
    std::unordered_map<std::string_view, std::size_t, NameHash> byName_;
};

} // namespace velmora
