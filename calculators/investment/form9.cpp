// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder layout: navigation only, until the window's own table and handler land.
#include "shell/windows.h"

namespace velmora {
namespace {

constexpr ControlSpec kControls[] = {
    {"Command4", ControlKind::Command, "Introduci i dati ", 7200, 2640, 2055, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Ritorna", 3360, 8280, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7320, 8280, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11520, 8160, 1215, 495, std::nullopt},
};

}  // namespace

const WindowDef& form9()
{
    static const WindowDef def{
        "Form9", "TASSO DI INTERESSE EFFETTIVO SU UN INVESTIMENTO", 19050, 11100, kControls,
        {{"Command3", CommandRole::Return}, {"Command2", CommandRole::Print}, {"Command1", CommandRole::Exit}, {"Command4", CommandRole::DataEntry}},
    };
    return def;
}

}  // namespace velmora
