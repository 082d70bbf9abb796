// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder layout: navigation only, until the window's own table and handler land.
#include "shell/windows.h"

namespace velmora {
namespace {

constexpr ControlSpec kControls[] = {
    {"Command4", ControlKind::Command, "Introduci i dati ", 7920, 2760, 2055, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Ritorna", 4200, 6840, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 9000, 6840, 1215, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Esci", 13920, 6840, 1215, 495, std::nullopt},
};

}  // namespace

const WindowDef& form10()
{
    static const WindowDef def{
        "Form10", "QUOTA DI DEPREZZAMENTO", 19050, 11100, kControls,
        {{"Command1", CommandRole::Return}, {"Command2", CommandRole::Print}, {"Command3", CommandRole::Exit}, {"Command4", CommandRole::DataEntry}},
    };
    return def;
}

}  // namespace velmora
