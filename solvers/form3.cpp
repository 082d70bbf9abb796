// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder layout: navigation only, until the window's own table and handler land.
#include "shell/windows.h"

namespace velmora {
namespace {

constexpr ControlSpec kControls[] = {
    {"Command2", ControlKind::Command, "Calcola", 7560, 3720, 1215, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Ritorna", 5400, 7920, 1215, 495, std::nullopt},
    {"Command4", ControlKind::Command, "Stampa", 8640, 7920, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11880, 7920, 1215, 495, std::nullopt},
};

}  // namespace

const WindowDef& form3()
{
    static const WindowDef def{
        "Form3", "VALORE FUTURO DI UN DEPOSITO REGOLARE (ANNUALITA')", 19050, 11100, kControls,
        {{"Command3", CommandRole::Return}, {"Command4", CommandRole::Print}, {"Command1", CommandRole::Exit}, {"Command2", CommandRole::DataEntry}},
    };
    return def;
}

}  // namespace velmora
