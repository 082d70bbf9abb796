// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_port.h"

#include "qt/focus_style.h"
#include "qt/form_widget.h"
#include "qt/main_window.h"
#include "qt/printing.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

#include <stdexcept>

namespace velmora::gui {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Set explicitly: the program sets no application display name, which Qt
// would append to every window caption.
QString dialogTitle()
{
    return fromUtf8(kAppTitle);
}

// A title and a close box, nothing to minimise or maximise: a minimised modal
// dialog could not be brought back (Wayland has no way to), and the program
// would stay blocked behind it.
void setDialogLook(QDialog &dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(dialogTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
}

void setUpPrompt(QInputDialog &dialog)
{
    setDialogLook(dialog);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    // The whole program speaks Italian, whatever the desktop's language.
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annulla"));
}

std::optional<std::string> runPrompt(QInputDialog &dialog, std::string_view prompt)
{
    dialog.setLabelText(fromUtf8(prompt));
    dialog.setTextValue(QString());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

void setUpMessageBox(QMessageBox &box)
{
    setDialogLook(box);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
}

} // namespace

QtPort::QtPort(std::function<void()> quitAction) : quitAction_(std::move(quitAction))
{
    if (!quitAction_)
        quitAction_ = [] { QCoreApplication::exit(0); };
    installFocusFrameStyle();
}

// The main window deletes the pages and the dialogs with itself.
QtPort::~QtPort() = default;

MainWindow &QtPort::ensureMainWindow()
{
    if (!mainWindow_) {
        // The close box does what the shown window's own close does.
        mainWindow_ = std::make_unique<MainWindow>([this] {
            if (FormWidget *f = mainWindow_->currentForm())
                app_->close(f->formName());
        });
    }
    return *mainWindow_;
}

FormWidget *QtPort::form(std::string_view name) const
{
    for (FormWidget *f : forms_)
        if (f->formName() == name)
            return f;
    return nullptr;
}

void QtPort::created(const Window &window)
{
    if (!app_)
        throw std::logic_error("QtPort used before attach()");
    if (form(window.name()))
        return;
    auto *f = new FormWidget(window, *app_);
    ensureMainWindow().addForm(f);
    forms_.push_back(f);
}

void QtPort::shown(const Window &window)
{
    if (FormWidget *f = form(window.name()))
        mainWindow_->showForm(*f);
}

void QtPort::hidden(const Window &window)
{
    if (FormWidget *f = form(window.name()))
        mainWindow_->hideForm(*f);
}

void QtPort::captionChanged(const Window &window, const ControlState &control)
{
    if (FormWidget *f = form(window.name()))
        f->setCaption(control);
}

QInputDialog &QtPort::promptDialog()
{
    if (!prompt_) {
        prompt_ = new QInputDialog(&ensureMainWindow());
        setUpPrompt(*prompt_);
    }
    return *prompt_;
}

QMessageBox &QtPort::messageBox()
{
    if (!messageBox_) {
        messageBox_ = new QMessageBox(&ensureMainWindow());
        setUpMessageBox(*messageBox_);
    }
    return *messageBox_;
}

void QtPort::giveFocusBack(QWidget *before)
{
    // Some window managers leave the focus nowhere after a dialog closes, and
    // Qt then picks the window's first button: back to the one that had it.
    if (!mainWindow_ || !mainWindow_->isVisible() || QApplication::activeModalWidget())
        return;
    mainWindow_->activateWindow();
    if (before && before->isVisible() && before->window() == mainWindow_.get())
        before->setFocus(Qt::OtherFocusReason);
}

std::optional<std::string> QtPort::ask(const Window &, std::string_view prompt)
{
    QInputDialog &reused = promptDialog();
    if (!reused.isVisible()) {
        const QPointer<QWidget> before = mainWindow_->focusWidget();
        std::optional<std::string> answer = runPrompt(reused, prompt);
        giveFocusBack(before);
        return answer;
    }
    // Asked again while the prompt is open (from inside its event loop): a
    // prompt of its own, over the first.
    QInputDialog nested(&reused);
    setUpPrompt(nested);
    return runPrompt(nested, prompt);
}

void QtPort::message(const Window &, std::string_view text)
{
    QMessageBox &reused = messageBox();
    if (!reused.isVisible()) {
        const QPointer<QWidget> before = mainWindow_->focusWidget();
        reused.setText(fromUtf8(text));
        reused.exec();
        giveFocusBack(before);
        return;
    }
    QMessageBox nested(&reused);
    setUpMessageBox(nested);
    nested.setText(fromUtf8(text));
    nested.exec();
}

PrintOutcome QtPort::print(const Window &window)
{
    FormWidget *f = form(window.name());
    if (!f)
        return PrintOutcome::Failed;
    // The page shows the window as designed, whatever scale the screen needs.
    const DesignScale designed(*f);
    return printForm(*f);
}

void QtPort::quit()
{
    if (mainWindow_)
        mainWindow_->hide();
    quitAction_();
}

} // namespace velmora::gui
