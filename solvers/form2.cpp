// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder layout: navigation only, until the window's own table and handler land.
#include "shell/windows.h"

namespace velmora {
namespace {

constexpr ControlSpec kControls[] = {
    {"Command3", ControlKind::Command, "Calcola", 8520, 3120, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Ritorna", 5040, 6600, 1215, 495, std::nullopt},
    {"Command4", ControlKind::Command, "Stampa", 8520, 6600, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 12360, 6600, 1215, 495, std::nullopt},
};

}  // namespace

const WindowDef& form2()
{
    static const WindowDef def{
        "Form2", "VALORE DI UN INVESTIMENTO FUTURO", 19050, 11100, kControls,
        {{"Command2", CommandRole::Return}, {"Command4", CommandRole::Print}, {"Command1", CommandRole::Exit}, {"Command3", CommandRole::DataEntry}},
    };
    return def;
}

}  // namespace velmora
