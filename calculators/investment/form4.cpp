// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder layout: navigation only, until the window's own table and handler land.
#include "shell/windows.h"

namespace velmora {
namespace {

constexpr ControlSpec kControls[] = {
    {"Command4", ControlKind::Command, "Introduci i dati ", 7440, 3600, 2055, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Ritorna", 4560, 8040, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 8640, 7920, 1215, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Esci", 12360, 8040, 1215, 495, std::nullopt},
};

}  // namespace

const WindowDef& form4()
{
    static const WindowDef def{
        "Form4", "CALCOLO DEL DEPOSITO REGOLARE", 19050, 11100, kControls,
        {{"Command1", CommandRole::Return}, {"Command2", CommandRole::Print}, {"Command3", CommandRole::Exit}, {"Command4", CommandRole::DataEntry}},
    };
    return def;
}

}  // namespace velmora
