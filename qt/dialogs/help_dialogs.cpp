// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/dialogs/help_dialogs.h"
#include "qt/dialogs/dialog_look.h"

#include "messages/messages.h"
#include "qt/app/command_line.h"
#include "qt/window/text.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

namespace velmora::gui {

QString guideText()
{
    QFile file(QStringLiteral(":/help/guida.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void showGuide(QWidget *parent)
{
    // One guide for the window it belongs to, hidden when closed: made at
    // each opening, it parsed and laid the whole text out again every time
    // before its first frame.
    std::unique_ptr<QDialog> own;
    QDialog *dialog =
        parent ? parent->findChild<QDialog *>(QStringLiteral("Guide"), Qt::FindDirectChildrenOnly) : nullptr;
    if (!dialog) {
        // Kept by its parent for the next opening; without one, for this one.
        dialog = new QDialog(parent);
        if (!parent)
            own.reset(dialog);
        dialog->setObjectName(QStringLiteral("Guide"));
        dialog->setWindowTitle(fromUtf8(messages::kGuideTitle));
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        auto *browser = new QTextBrowser(dialog);
        browser->setOpenExternalLinks(false);
        browser->setMarkdown(guideText());
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        buttons->button(QDialogButtonBox::Close)->setText(fromUtf8(messages::kActionClose));
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        auto *layout = new QVBoxLayout(dialog);
        layout->addWidget(browser);
        layout->addWidget(buttons);
        dialog->resize(720, 600);
    }
    // Never larger than the screen can show, frame included.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog->resize(QSize(720, 600).boundedTo(screen->availableGeometry().size() * 0.9));
    // Each opening starts at the guide's first page, where the last one was
    // read to or not.
    if (auto *browser = dialog->findChild<QTextBrowser *>()) {
        browser->moveCursor(QTextCursor::Start);
        browser->verticalScrollBar()->setValue(0);
        browser->horizontalScrollBar()->setValue(0);
        browser->setFocus();
    }
    dialog->exec();
}

void showAbout(QWidget *parent)
{
    // Kept by its parent for the next opening, as the guide is: made at each
    // one, the box laid its text out again before its first frame.
    std::unique_ptr<QMessageBox> own;
    QMessageBox *box =
        parent ? parent->findChild<QMessageBox *>(QStringLiteral("About"), Qt::FindDirectChildrenOnly) : nullptr;
    if (!box) {
        own = makeMessageBox(QMessageBox::NoIcon, fromUtf8(messages::kAboutTitle),
                             fromUtf8(messages::kAboutText).arg(programVersion()), QMessageBox::Ok, parent);
        own->setObjectName(QStringLiteral("About"));
        box = parent ? own.release() : own.get();
    }
    box->exec();
}

bool putOnClipboard(const Report &report, const std::string &plainText)
{
    QString html =
        QStringLiteral("<table><tr><th colspan=\"2\">%1</th></tr>").arg(fromUtf8(report.caption).toHtmlEscaped());
    const auto row = [&html](std::string_view caption, std::string_view value) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(fromUtf8(caption).toHtmlEscaped(), fromUtf8(value).toHtmlEscaped());
    };
    for (const auto *rows : {&report.results, &report.data})
        for (const ReportRow &r : *rows)
            row(r.caption, r.value);
    row(messages::kReportFormula, report.formula);
    html += QStringLiteral("</table>");
    return putOnClipboard(fromUtf8(plainText), html);
}

bool putOnClipboard(const QString &text, const QString &html)
{
    auto *data = new QMimeData;
    data->setText(text);
    if (!html.isEmpty())
        data->setHtml(html);
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setMimeData(data);
    // Read back from the window system, which may have refused the data.
    return clipboard->text() == text;
}

} // namespace velmora::gui
