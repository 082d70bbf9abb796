// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QStringView>

#include <memory>

class QDialog;
class QString;
class QWidget;

namespace velmora::gui {

// Where a dialog's title bar comes from.
enum class DialogFrame {
    // The window system's frame, asked for a title and a close box only.
    System,
    // No frame from the window system: the dialog draws a title strip of its
    // own, with the program's title and a close box, that moves the window
    // when dragged. Qt's own frame on Wayland always offers minimise and
    // maximise, whatever the window asks for.
    Own,
};

// The frame a dialog gets on the named Qt platform ("xcb", "wayland"...).
DialogFrame dialogFrameFor(QStringView platformName);

// The look of the program's modal dialogs (prompts and messages): the
// program's title, application-modal, a close box and nothing to minimise or
// maximise, since a minimised modal dialog could not always be brought back
// and the program would stay blocked behind it. The dialog keeps the size its
// contents need, never larger: a window manager then offers no resizing and no
// maximising. Call before the dialog is first shown; the first form picks the
// frame for the running platform.
void setDialogLook(QDialog &dialog);
void setDialogLook(QDialog &dialog, DialogFrame frame);
// The same look under a title of the dialog's own (a window's question or
// warning, the about box).
void setDialogLook(QDialog &dialog, const QString &title);

// The program's dialogs, each made with the look above, so that no caller
// has to remember it: a message box over parent, under title (its buttons'
// texts are the caller's to set); a warning with one OK, shown at once; an
// empty dialog for contents of the caller's own.
std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons, QWidget *parent);
void showWarning(QWidget *parent, const QString &title, const QString &text);
std::unique_ptr<QDialog> makeDialog(QWidget *parent, const QString &title);

// Object names of the own title strip's parts, for tests and style sheets.
inline constexpr char kDialogTitleStripName[] = "dialogTitleStrip";
inline constexpr char kDialogCaptionName[] = "dialogCaption";
inline constexpr char kDialogCloseButtonName[] = "dialogCloseButton";

} // namespace velmora::gui
