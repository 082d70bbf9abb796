// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/dialog_look.h"

#include "qt/text.h"
#include "shell/messages.h"

#include <QDialog>

namespace velmora::gui {

void setDialogLook(QDialog &dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set explicitly: the program sets no application display name, which Qt
    // would append to every window caption.
    dialog.setWindowTitle(fromUtf8(messages::kAppTitle));
    dialog.setWindowModality(Qt::ApplicationModal);
}

} // namespace velmora::gui
