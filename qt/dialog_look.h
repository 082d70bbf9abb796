// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QDialog;

namespace velmora::gui {

// The look of the program's modal dialogs (prompts and messages): the
// program's title, application-modal, a close box and nothing to minimise or
// maximise, since a minimised modal dialog could not always be brought back
// and the program would stay blocked behind it. Call before the dialog is
// first shown.
void setDialogLook(QDialog &dialog);

} // namespace velmora::gui
