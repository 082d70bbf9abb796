// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder layout: navigation only, until the window's own table and handler land.
#include "shell/windows.h"

namespace velmora {
namespace {

constexpr ControlSpec kControls[] = {
    {"Command4", ControlKind::Command, "Introduci i dati ", 8160, 2160, 2055, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Ritorna", 3720, 6720, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7920, 6720, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11880, 6720, 1215, 495, std::nullopt},
};

}  // namespace

const WindowDef& form11()
{
    static const WindowDef def{
        "Form11", "AMMONTARE DEL DEPREZZAMENTO", 19050, 11100, kControls,
        {{"Command3", CommandRole::Return}, {"Command2", CommandRole::Print}, {"Command1", CommandRole::Exit}, {"Command4", CommandRole::DataEntry}},
    };
    return def;
}

}  // namespace velmora
