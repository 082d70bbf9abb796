// SPDX-License-Identifier: GPL-3.0-or-later
// The topic menu: eighteen options in one group, "Vai" and "Esci".
#include "window/model.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label2", ControlKind::Label, "Calcoli finanziari di Velmora", 2280, 240, 4095, 375, 0xFFC0FF, {}, Align::Centre},
    {"Label3", ControlKind::Label, "PROGRAMMI DI VELMORA", 6960, 120, 6135, 735, kGreen, {}, Align::Centre, kTitleSize},
    {"Label1", ControlKind::Label, "Scegli l'argomento di  interesse:", 7560, 1440, 4335, 495, 0xFFFF00, {}, Align::Centre},
    {"Option1", ControlKind::Option, "Valore futuro di un investimento", 3480, 1920, 6375, 495, kGreen},
    {"Option12", ControlKind::Option, "Valore risparmiato", 9720, 1920, 6375, 495, kCyan},
    {"Option2", ControlKind::Option, "Valore futuro di un deposito regolare (annualità)", 3480, 2400, 6375, 495, kCyan},
    {"Option13", ControlKind::Option, "Sconto di una tratta commerciale", 9720, 2400, 6375, 495, kGreen},
    {"Option3", ControlKind::Option, "Deposito regolare", 3480, 2880, 6255, 495, kGreen},
    {"Option14", ControlKind::Option, "Capitale su un prestito", 9720, 2880, 6375, 495, kCyan},
    {"Option4", ControlKind::Option, "Prelievi regolari da un investimento", 3480, 3360, 6375, 495, kCyan},
    {"Option15", ControlKind::Option, "Pagamento regolare di un prestito", 9720, 3360, 6375, 495, kGreen},
    {"Option5", ControlKind::Option, "Investimento iniziale", 3480, 3840, 6375, 495, kGreen},
    {"Option16", ControlKind::Option, "Ultimo pagamento di un prestito", 9720, 3840, 6375, 495, kCyan},
    {"Option6", ControlKind::Option, "Minimo investimento per prelievi", 3480, 4320, 6375, 495, kCyan},
    {"Option17", ControlKind::Option, "Bilancio rimanente di un prestito", 9720, 4320, 6375, 495, kGreen},
    {"Option7", ControlKind::Option, "Tasso di interesse nominale su un investimento", 3480, 4800, 6375, 495, kGreen},
    {"Option18", ControlKind::Option, "Termine di un prestito", 9720, 4800, 6375, 495, kCyan},
    {"Option8", ControlKind::Option, "Tasso di interesse effettivo su un investimento", 3480, 5280, 6375, 495, kCyan},
    {"Option19", ControlKind::Option, "Quota di interesse annuale su un prestito", 9720, 5280, 6375, 495, kGreen},
    {"Option10", ControlKind::Option, "Quota di deprezzamento", 3480, 5760, 6375, 495, kGreen},
    {"Option11", ControlKind::Option, "Ammontare del deprezzamento", 9720, 5760, 6255, 495, kCyan},
    {"Command1", ControlKind::Command, "Vai", 5640, 6840, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Esci", 11640, 6840, 1215, 495, std::nullopt},
};
// clang-format on

// Keyboard focus order; "Vai" comes first, so it holds the focus at start.
constexpr std::string_view kTabOrder[] = {
    "Command1", "Command2", "Option1",  "Option2",  "Option4",  "Option5",  "Option6",
    "Option7",  "Option8",  "Option10", "Option11", "Option12", "Option13", "Option14",
    "Option15", "Option16", "Option17", "Option18", "Option19", "Option3",
};

// The options in the order "Vai" tests them, with the window each opens.
constexpr Topic kTopics[] = {
    {"Option1", "Form2"},   {"Option2", "Form3"},   {"Option3", "Form4"},   {"Option4", "Form5"},
    {"Option5", "Form6"},   {"Option6", "Form7"},   {"Option7", "Form8"},   {"Option8", "Form9"},
    {"Option10", "Form10"}, {"Option11", "Form11"}, {"Option12", "Form12"}, {"Option13", "Form13"},
    {"Option14", "Form14"}, {"Option15", "Form15"}, {"Option16", "Form16"}, {"Option17", "Form17"},
    {"Option18", "Form18"}, {"Option19", "Form19"},
};

} // namespace

// The tables above are tied together only by control names, so adding or renaming an option means
// changing kControls, kTabOrder and kTopics alike. The form number does not follow from the option
// number by one rule: Option1 to Option8 open the form one higher (Option8 opens Form9), while
// Option10 to Option19 open the form of the same number, since there is no Option9. The tab order
// holds the eighteen options and both buttons but no label, and it puts Option3 last although it
// is third in kTopics.
const WindowDef &topicMenuWindow()
{
    // Built on the first call and kept until the program ends, so the address that allWindows()
    // stores stays valid. The values are positional and must follow the member order of WindowDef.
    // The size is in twips, 15 to a pixel: 19050 by 11010 is 1270 by 734 pixels. No control
    // reaches past it, the furthest ending at 16095 across and 7335 down, so designSize() does not
    // have to grow it.
    static const WindowDef def{
        "Form1",   "PROGRAMMI DI VELMORA",
        19050,     11010,
        kControls, {{"Command1", CommandRole::Go}, {"Command2", CommandRole::Exit}},
        kTabOrder, {.topics = kTopics},
    };
    // Each call gives the same object, so the pointer from findWindowDef("Form1") equals the first
    // entry of allWindows(). It is shared and const, and callers must not free it.
    return def;
}

} // namespace velmora
