// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/port.h"

#include <QString>

namespace velmora::gui {

// What became of a print job, as the print server tells right after it has
// taken the document.
enum class PrintStatus {
    Accepted,    // queued on a working printer (or already printed)
    Held,        // queued, but the printer is paused or the job is held
    Refused,     // the queue does not accept jobs
    NoPrinter,   // no default printer (or no print server)
    Failed,      // the document could not be made or sent
    SavedToFile, // the print dialog's "print to file": the file is written
};

struct PrintResult {
    PrintStatus status = PrintStatus::Failed;
    // In Italian: the confirmation for Accepted and SavedToFile (show it
    // without asking for a click), otherwise what went wrong.
    QString message;
    // The print server's job number, 0 when no job was created.
    int job = 0;
    // The port's coarse outcome: Printed for Accepted, Held and SavedToFile.
    PrintOutcome outcome() const
    {
        switch (status) {
        case PrintStatus::Accepted:
        case PrintStatus::Held:
        case PrintStatus::SavedToFile:
            return PrintOutcome::Printed;
        case PrintStatus::NoPrinter:
            return PrintOutcome::NoPrinter;
        case PrintStatus::Refused:
            return PrintOutcome::Refused;
        case PrintStatus::Failed:
            break;
        }
        return PrintOutcome::Failed;
    }
};

} // namespace velmora::gui
