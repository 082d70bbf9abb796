// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder layout: navigation only, until the window's own table and handler land.
#include "shell/windows.h"

namespace velmora {
namespace {

constexpr ControlSpec kControls[] = {
    {"Command4", ControlKind::Command, "Introduci i dati ", 6960, 3240, 2055, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Ritorna", 3000, 7680, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 6960, 7680, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 10800, 7680, 1215, 495, std::nullopt},
};

}  // namespace

const WindowDef& form8()
{
    static const WindowDef def{
        "Form8", "TASSO DI INTERESSE NOMINALE SU UN INVESTIMENTO", 19050, 11100, kControls,
        {{"Command3", CommandRole::Return}, {"Command2", CommandRole::Print}, {"Command1", CommandRole::Exit}, {"Command4", CommandRole::DataEntry}},
    };
    return def;
}

}  // namespace velmora
