// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_port.h"

#include "qt/form_widget.h"
#include "qt/printing.h"
#include "qt/text.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>

#include <stdexcept>

namespace velmora::gui {

namespace {

// Set explicitly: the program sets no application display name, which Qt
// would append to every window caption.
QString dialogTitle()
{
    return fromUtf8(kAppTitle);
}

} // namespace

QtPort::QtPort(std::function<void()> quitAction) : quitAction_(std::move(quitAction))
{
    if (!quitAction_)
        quitAction_ = [] { QCoreApplication::exit(0); };
}

QtPort::~QtPort() = default;

FormWidget *QtPort::form(std::string_view name) const
{
    for (const auto &f : forms_)
        if (f->formName() == name)
            return f.get();
    return nullptr;
}

void QtPort::created(const Window &window)
{
    if (!app_)
        throw std::logic_error("QtPort used before attach()");
    if (!form(window.name()))
        forms_.push_back(std::make_unique<FormWidget>(window, *app_));
}

void QtPort::shown(const Window &window)
{
    if (FormWidget *f = form(window.name()))
        f->showActive();
}

void QtPort::hidden(const Window &window)
{
    if (FormWidget *f = form(window.name()))
        f->hideAndRelease();
}

void QtPort::captionChanged(const Window &window, const ControlState &control)
{
    if (FormWidget *f = form(window.name()))
        f->setCaption(control);
}

std::optional<std::string> QtPort::ask(const Window &window, std::string_view prompt)
{
    QInputDialog dialog(form(window.name()));
    dialog.setWindowTitle(dialogTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setLabelText(fromUtf8(prompt));
    dialog.setTextValue(QString());
    // The whole program speaks Italian, whatever the desktop's language.
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annulla"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

void QtPort::message(const Window &window, std::string_view text)
{
    QMessageBox box(QMessageBox::NoIcon, dialogTitle(), fromUtf8(text), QMessageBox::Ok, form(window.name()));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

PrintOutcome QtPort::print(const Window &window)
{
    // Drawn from the model, not from the widgets: vector text, no screen image.
    const PrintResult result = printForm(window);
    // A job waiting on a paused printer counts as printed for the core, which
    // then says nothing: say here that it waits.
    if (result.status == PrintStatus::Held)
        message(window, result.message.toStdString());
    return result.outcome();
}

void QtPort::quit()
{
    for (const auto &f : forms_)
        f->hide();
    quitAction_();
}

} // namespace velmora::gui
