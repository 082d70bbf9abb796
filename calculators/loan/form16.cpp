// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder layout: navigation only, until the window's own table and handler land.
#include "shell/windows.h"

namespace velmora {
namespace {

constexpr ControlSpec kControls[] = {
    {"Command4", ControlKind::Command, "Introduci i dati ", 7560, 3600, 2055, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Ritorna", 3360, 8520, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7440, 8520, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11760, 8520, 1215, 495, std::nullopt},
};

}  // namespace

const WindowDef& form16()
{
    static const WindowDef def{
        "Form16", "ULTIMO PAGAMENTO DI UN PRESTITO", 19050, 11100, kControls,
        {{"Command3", CommandRole::Return}, {"Command2", CommandRole::Print}, {"Command1", CommandRole::Exit}, {"Command4", CommandRole::DataEntry}},
    };
    return def;
}

}  // namespace velmora
