// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder layout: navigation only, until the window's own table and handler land.
#include "shell/windows.h"

namespace velmora {
namespace {

constexpr ControlSpec kControls[] = {
    {"Command4", ControlKind::Command, "Introduci i dati ", 6480, 3480, 2055, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Ritorna", 2880, 7800, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 8040, 7800, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 12480, 7680, 1215, 495, std::nullopt},
};

}  // namespace

const WindowDef& form18()
{
    static const WindowDef def{
        "Form18", "TERMINE DI UN PRESTITO", 19050, 11100, kControls,
        {{"Command3", CommandRole::Return}, {"Command2", CommandRole::Print}, {"Command1", CommandRole::Exit}, {"Command4", CommandRole::DataEntry}},
    };
    return def;
}

}  // namespace velmora
