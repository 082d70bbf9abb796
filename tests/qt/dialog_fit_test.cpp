// SPDX-License-Identifier: GPL-3.0-or-later
// Every prompt and message box of the program, and each of its buttons, lies
// within the screen's available area, its text whole, from 1024x768 at x1 up
// to x2 and on larger screens. Run offscreen on the screens of screens/*.json,
// some with a scale factor on top.
#include "session.h"

#include "messages/messages.h"
#include "program/windows.h"
#include "qt/dialogs/dialog_look.h"
#include "qt/dialogs/help_dialogs.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Why the dialog does not fit the screen, or an empty text.
QString misfit(QWidget &dialog)
{
    // At a fractional ratio the screen and the window are rounded to logical
    // pixels apart: one pixel of slack.
    const QRect area = dialog.screen()->availableGeometry().adjusted(0, 0, 1, 1);
    const auto where = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QString on = QStringLiteral(" on a screen of %1 (x%2)").arg(where(area)).arg(dialog.devicePixelRatioF());
    if (!area.contains(dialog.frameGeometry()))
        return QStringLiteral("frame at %1").arg(where(dialog.frameGeometry())) + on;
    // Every part, the answer's field included, inside the dialog.
    for (QWidget *part : dialog.findChildren<QWidget *>()) {
        if (!part->isVisibleTo(&dialog) || part->isWindow())
            continue;
        const QRect inDialog(part->mapTo(&dialog, QPoint()), part->size());
        if (!dialog.rect().contains(inDialog))
            return QStringLiteral("%1 at %2 out of the dialog's %3")
                       .arg(QString::fromLatin1(part->metaObject()->className()), where(inDialog),
                            where(dialog.rect())) +
                   on;
    }
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(&dialog))
            continue;
        const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!area.contains(global) || !dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint()), button->size())))
            return QStringLiteral("button \"%1\" at %2").arg(button->text(), where(global)) + on;
    }
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&dialog) || label->text().isEmpty())
            continue;
        const QRect inDialog(label->mapTo(&dialog, QPoint()), label->size());
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        const int neededWidth = label->wordWrap() ? 0 : label->sizeHint().width();
        if (!dialog.rect().contains(inDialog) || needed > label->height() || neededWidth > label->width())
            return QStringLiteral("text \"%1\" needs %2x%3, has %4")
                       .arg(label->text().left(40))
                       .arg(neededWidth)
                       .arg(needed)
                       .arg(where(inDialog)) +
                   on;
    }
    return {};
}

// Why an open dialog does not fit, once it has settled. A window manager busy
// elsewhere may still report the size the window was created with (or no
// frame at all) for a moment after mapping it, before it takes the requested
// one: what counts is the size the dialog settles at, so a misfit must last
// a few seconds to be one. A dialog that fits ends the wait at once.
QString settledMisfit(QWidget &dialog)
{
    QTest::qWait(20);
    QElapsedTimer settling;
    settling.start();
    QString why;
    while (!(why = misfit(dialog)).isEmpty() && settling.elapsed() < 5000)
        QTest::qWait(20);
    return why;
}

// Runs open, which shows a modal dialog and returns once it is closed, and
// checks the dialog while it is open.
QString misfitOf(const std::function<void()> &open)
{
    QString why = QStringLiteral("no dialog opened");
    whenModal([&why](QWidget *dialog) {
        why = settledMisfit(*dialog);
        if (auto *d = qobject_cast<QDialog *>(dialog))
            d->reject();
        else
            dialog->close();
    });
    open();
    return why;
}

// The longest of a window's prompts.
std::string longestPrompt(const WindowDef &def)
{
    std::string_view longest;
    for (std::string_view p : def.roles.prompts)
        if (p.size() > longest.size())
            longest = p;
    return std::string(longest);
}

} // namespace

class DialogFitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> s_;

    Window &shown() { return *s_->app.window("Form1"); }

private slots:
    void initTestCase() { gui::installFontSubstitutes(); }
    void init()
    {
        s_ = std::make_unique<Session>();
        s_->app.start();
        QVERIFY(QTest::qWaitForWindowExposed(s_->port.mainWindow()));
    }
    void cleanup() { s_.reset(); }

    void everyPromptFits_data()
    {
        QTest::addColumn<QString>("prompt");
        for (const WindowDef *def : allWindows())
            if (!def->roles.prompts.empty())
                QTest::newRow(def->name.data()) << qstr(longestPrompt(*def));
    }

    void everyPromptFits()
    {
        QFETCH(QString, prompt);
        const QString why = misfitOf([&] { s_->port.ask(shown(), prompt.toStdString()); });
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void everyMessageFits_data()
    {
        QTest::addColumn<QString>("text");
        for (const std::string_view text :
             {messages::kCopyFailed, messages::kHistoryCannotKeep, messages::kHistoryNewerVersion,
              messages::kHistoryCannotReopen, messages::kNothingToCopy, messages::kReportPrintFailed})
            QTest::newRow(std::string(text.substr(0, 30)).c_str()) << qstr(text);
        QTest::newRow("results lost at the end")
            << qstr(std::string("12") + std::string(messages::kHistoryLostManyBefore) +
                    std::string(messages::kHistoryCauseBusy) + std::string(messages::kHistoryLostManyAfter));
        QTest::newRow("a path without spaces")
            << qstr(messages::schedulePdfWritten("/home/utente/Documenti/velmora/piani-di-ammortamento/"
                                                 "prestito-casa-trent-anni-tasso-fisso-rata-mensile.pdf"));
    }

    void everyMessageFits()
    {
        QFETCH(QString, text);
        const QString why = misfitOf([&] { s_->port.message(shown(), text.toStdString()); });
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // The factory's own message boxes: questions with two buttons, warnings
    // and the about box.
    void everyMadeMessageBoxFits_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("buttons");
        QTest::newRow("question") << int(QMessageBox::Question) << qstr(messages::kHistoryTitle)
                                  << qstr(messages::kHistoryClearQuestion) << int(QMessageBox::Yes | QMessageBox::No);
        QTest::newRow("long document question")
            << int(QMessageBox::Question) << qstr(messages::kScheduleTitle)
            << qstr(messages::kLongScheduleQuestion).arg(1200).arg(40) << int(QMessageBox::Yes | QMessageBox::No);
        QTest::newRow("warning") << int(QMessageBox::Warning) << qstr(messages::kAppTitle)
                                 << qstr(messages::kHistoryCannotKeep) << int(QMessageBox::Ok);
        QTest::newRow("about") << int(QMessageBox::NoIcon) << qstr(messages::kAboutTitle)
                               << qstr(messages::kAboutText).arg(QStringLiteral("1.0.0")) << int(QMessageBox::Ok);
    }

    void everyMadeMessageBoxFits()
    {
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, buttons);
        const QString why = misfitOf([&] {
            gui::makeMessageBox(QMessageBox::Icon(icon), title, text, QMessageBox::StandardButtons(buttons),
                                s_->port.mainWindow())
                ->exec();
        });
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void theGuideAndTheAboutBoxFit()
    {
        QString why = misfitOf([&] { gui::showGuide(s_->port.mainWindow()); });
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("guide: ") + why));
        why = misfitOf([&] { gui::showAbout(s_->port.mainWindow()); });
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("about: ") + why));
    }

    // A prompt asked while another is open comes over the first one.
    void aSecondPromptFitsToo()
    {
        QString why = QStringLiteral("no second prompt");
        whenModal([&](QWidget *first) {
            whenModal([&, first](QWidget *second) {
                why = second == first ? QStringLiteral("the same prompt") : settledMisfit(*second);
                qobject_cast<QDialog *>(second)->reject();
                QTimer::singleShot(0, first, [first] { qobject_cast<QDialog *>(first)->reject(); });
            });
            s_->port.ask(shown(), longestPrompt(*findWindowDef("Form16")));
        });
        s_->port.ask(shown(), longestPrompt(*findWindowDef("Form10")));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
};

QTEST_MAIN(DialogFitTest)
#include "dialog_fit_test.moc"
