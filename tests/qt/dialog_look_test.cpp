// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the program's modal dialogs: nothing to minimise or maximise,
// and a minimised prompt never leaves the program blocked. The same program
// runs offscreen, under Xvfb with openbox (asking the window manager what it
// offers, through xprop, and acting as a user would, through xdotool) and on
// a headless weston, where Qt would draw a frame with both buttons.
//
// With VELMORA_DIALOG_SHOTS set to a folder, the dialogs seen are saved there
// as PNG files, to be looked at.
#include "session.h"

#include "messages/messages.h"
#include "program/windows.h"
#include "qt/dialogs/dialog_look.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace velmora;
using namespace velmora::testing;

namespace {

enum class Kind { Prompt, Message };

// How long to wait for the window manager, on a machine busy with other tests.
constexpr int kPatience = 15000;

// How the user leaves a dialog with an own title strip.
enum class Leave { CloseBox, EscapeKey, ReturnKey };

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// One X property of a window as xprop prints it, or nothing without xprop.
std::optional<QString> xProperty(WId window, const char *property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QLatin1String(property)});
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
}

// The top of _NET_FRAME_EXTENTS ("left, right, top, bottom"), 0 while the
// window manager has not framed the window.
int frameTop(WId window)
{
    const std::optional<QString> text = xProperty(window, "_NET_FRAME_EXTENTS");
    if (!text || !text->contains(QLatin1Char('=')))
        return 0;
    const QStringList sides = text->section(QLatin1Char('='), 1).split(QLatin1Char(','));
    return sides.size() == 4 ? sides[2].trimmed().toInt() : 0;
}

bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(5000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// ICCCM's WM_STATE, as the window manager keeps it: "Normal", "Iconic" or
// "Withdrawn" (no property at all).
QString wmState(WId window)
{
    const std::optional<QString> text = xProperty(window, "WM_STATE");
    if (!text || !text->contains(QLatin1String("window state:")))
        return QStringLiteral("Withdrawn");
    return text->section(QLatin1String("window state:"), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
}

void saveShot(QWidget &dialog, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMORA_DIALOG_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // On X11 from the screen, so that the window manager's frame shows too.
    const QRect around = dialog.frameGeometry().adjusted(-8, -8, 8, 8);
    const QPixmap shot = onX11() ? QGuiApplication::primaryScreen()->grabWindow(0, around.x(), around.y(),
                                                                                around.width(), around.height())
                                 : dialog.grab();
    shot.save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
}

// Calls its function with every event the application delivers.
class EventWatch final : public QObject {
public:
    explicit EventWatch(std::function<void(QObject *, QEvent *)> seen) : seen_(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        seen_(watched, event);
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> seen_;
};

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Leave)

class DialogLookTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> session_;
    std::unique_ptr<Window> window_;

    // Opens the prompt or the message box through the port, runs check on it
    // while it is open (closing it unless check did, also when a check failed
    // on the way), and returns the answer.
    std::optional<std::string> open(Kind kind, const std::string &text, std::function<void(QDialog &)> check)
    {
        whenModal([check](QWidget *modal) {
            auto *dialog = qobject_cast<QDialog *>(modal);
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            check(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        if (kind == Kind::Prompt)
            return session_->port.ask(*window_, text);
        session_->port.message(*window_, text);
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        gui::installFontSubstitutes();
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
    }
    void init()
    {
        session_ = std::make_unique<Session>();
        window_ = std::make_unique<Window>(*findWindowDef("Form10"));
        session_->port.created(*window_);
        session_->port.shown(*window_);
        QVERIFY(QTest::qWaitForWindowExposed(session_->port.mainWindow()));
    }
    void cleanup()
    {
        session_.reset();
        window_.reset();
    }

    // The dialog is exactly as large as its contents need, also when the
    // same prompt comes back with a longer or shorter label; the window
    // manager then offers neither resizing nor maximising, only moving and
    // closing.
    void dialogKeepsItsSizeAndOffersNoMaximise_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("texts");

        const QString longLabel = QStringLiteral("INTRODUCI IL TASSO DI INTERESSE ANNUO NOMINALE IN PERCENTUALE "
                                                 "(ESEMPIO 6,5 PER IL SEI E MEZZO PER CENTO)  =");
        const QString shortLabel = QStringLiteral("N  =");
        QTest::newRow("prompt") << Kind::Prompt << QStringList{QString::fromStdString(aPrompt())};
        QTest::newRow("prompt again, longer label") << Kind::Prompt << QStringList{shortLabel, longLabel};
        QTest::newRow("prompt again, shorter label") << Kind::Prompt << QStringList{longLabel, shortLabel};
        QTest::newRow("message box") << Kind::Message << QStringList{qstr(messages::kInsufficientData)};
        QTest::newRow("message box, long text")
            << Kind::Message << QStringList{QStringLiteral("«6.5 euro» non è un numero valido. ").repeated(8)};
    }

    void dialogKeepsItsSizeAndOffersNoMaximise()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, texts);

        for (qsizetype i = 0; i < texts.size(); ++i) {
            const bool last = i + 1 == texts.size();
            open(kind, texts[i].toStdString(), [&](QDialog &dialog) {
                if (!last)
                    return;
                auto *label = dialog.findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
                if (kind == Kind::Message)
                    label = dialog.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                QVERIFY(label);
                QCOMPARE(label->text(), texts[i]);
                // Every word of the label on screen, none cut off.
                if (label->wordWrap())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                             qPrintable(QStringLiteral("%1 px high, needs %2")
                                            .arg(label->height())
                                            .arg(label->heightForWidth(label->width()))));
                else
                    QVERIFY2(
                        label->width() >= label->sizeHint().width(),
                        qPrintable(
                            QStringLiteral("%1 px wide, needs %2").arg(label->width()).arg(label->sizeHint().width())));
                if (onX11()) {
                    // openbox announces what its frame offers once it manages the window.
                    std::optional<QString> actions;
                    QVERIFY(QTest::qWaitFor(
                        [&] {
                            actions = xProperty(dialog.winId(), "_NET_WM_ALLOWED_ACTIONS");
                            return actions && actions->contains(QLatin1String("_NET_WM_ACTION_CLOSE"));
                        },
                        kPatience));
                    QVERIFY2(actions->contains(QLatin1String("_NET_WM_ACTION_MOVE")), qPrintable(*actions));
                    QVERIFY2(!actions->contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE")), qPrintable(*actions));
                    QVERIFY2(!actions->contains(QLatin1String("_NET_WM_ACTION_RESIZE")), qPrintable(*actions));
                }
                // No larger than needed either, and not to be made larger.
                QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
                QCOMPARE(dialog.size(), dialog.minimumSize());
                saveShot(dialog,
                         QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
            });
        }
    }

    // The frame asked for on each platform: a title and a close box only, and
    // on Wayland none at all (the dialog draws its own).
    void frameOffersOnlyClosing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("prompt") << Kind::Prompt;
        QTest::newRow("message box") << Kind::Message;
    }

    void frameOffersOnlyClosing()
    {
        QFETCH(Kind, kind);
        open(kind, "N  =", [&](QDialog &dialog) {
            const Qt::WindowFlags flags = dialog.windowFlags();
            QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
            auto *strip = dialog.findChild<QWidget *>(QLatin1String(gui::kDialogTitleStripName));
            if (onWayland()) {
                QVERIFY(flags & Qt::FramelessWindowHint);
                QVERIFY(strip);
                QVERIFY(strip->isVisible());
                // The native window agrees: nothing of Qt's own frame is left.
                QVERIFY(dialog.windowHandle()->flags() & Qt::FramelessWindowHint);
                // Qt's frame, with its minimise and maximise buttons, is drawn
                // round the program's window here, and round no dialog.
                QVERIFY(session_->port.mainWindow()->windowHandle()->frameMargins().top() > 0);
                QCOMPARE(dialog.windowHandle()->frameMargins(), QMargins());
            } else {
                QVERIFY(!(flags & Qt::FramelessWindowHint));
                QVERIFY(flags & Qt::WindowCloseButtonHint);
                QVERIFY(!strip);
            }
        });
    }

    // openbox 3.6 still draws a maximise button beside a minimise button, even
    // for a window it will not maximise; the user's way to maximise, a double
    // click on the title (the same action as that button), leaves the dialog
    // as it was.
    void doubleClickOnTitleDoesNotMaximise_data() { frameOffersOnlyClosing_data(); }

    void doubleClickOnTitleDoesNotMaximise()
    {
        if (!onX11())
            QSKIP("needs an X11 window manager");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool");
        QFETCH(Kind, kind);
        open(kind, "N  =", [&](QDialog &dialog) {
            QVERIFY(QTest::qWaitFor([&] { return wmState(dialog.winId()) == QLatin1String("Normal"); }, kPatience));
            // Framed by the window manager: the title bar's height is the top
            // of the frame extents it sets on the window (Qt itself may learn
            // of the frame only later).
            int titleHeight = 0;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    titleHeight = frameTop(dialog.winId());
                    return titleHeight > 0;
                },
                kPatience));
            // Into the middle of the title bar, from the window itself: the
            // window manager may still be placing the frame.
            const QSize before = dialog.size();
            QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(dialog.winId()),
                             QString::number(before.width() / 2), QString::number(-titleHeight / 2),
                             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
            // Long enough for openbox to have answered a double click.
            QTest::qWait(600);
            const std::optional<QString> state = xProperty(dialog.winId(), "_NET_WM_STATE");
            QVERIFY(state);
            QVERIFY2(!state->contains(QLatin1String("MAXIMIZED")), qPrintable(*state));
            QCOMPARE(dialog.size(), before);
        });
    }

    // Under openbox a dialog still has a minimise button (openbox takes it
    // away from no ordinary dialog); minimising it minimises the program's
    // window with it, and bringing that window back brings the prompt back,
    // still waiting for its answer.
    void minimisedPromptComesBackWithItsWindow()
    {
        if (!onX11())
            QSKIP("needs an X11 window manager");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool");
        QWidget *main = session_->port.mainWindow();
        const std::optional<std::string> answer = open(Kind::Prompt, aPrompt(), [main](QDialog &shown) {
            QDialog *dialog = &shown;
            const WId prompt = dialog->winId();
            const WId program = main->winId();
            QVERIFY(QTest::qWaitFor([&] { return wmState(prompt) == QLatin1String("Normal"); }, kPatience));

            // A request to iconify the prompt, as its minimise button makes.
            QVERIFY(xdotool({QStringLiteral("windowminimize"), QString::number(prompt)}));
            QVERIFY(QTest::qWaitFor([&] { return wmState(prompt) == QLatin1String("Iconic"); }, kPatience));
            QVERIFY2(QTest::qWaitFor([&] { return wmState(program) == QLatin1String("Iconic"); }, kPatience),
                     "the program's window stayed on screen without its prompt");

            // What a task bar does when the user picks the program.
            QVERIFY(xdotool({QStringLiteral("windowactivate"), QString::number(program)}));
            QVERIFY(QTest::qWaitFor([&] { return wmState(program) == QLatin1String("Normal"); }, kPatience));
            QVERIFY2(QTest::qWaitFor([&] { return wmState(prompt) == QLatin1String("Normal"); }, kPatience),
                     "the program came back without its prompt");
            QVERIFY(dialog->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), dialog);

            auto *edit = dialog->findChild<QLineEdit *>();
            QVERIFY(edit);
            QTest::keyClicks(edit, QStringLiteral("42"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QVERIFY(answer);
        QCOMPARE(QString::fromStdString(*answer), QStringLiteral("42"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The questions of one request (a window's data entry) come on one
    // dialog that stays on the screen from the first question to the last
    // answer: it is neither hidden nor shown again between two questions
    // (the window manager would unmap it and manage it again), it keeps its
    // native window, and each question comes with its own label and an empty,
    // focused field. Once the request ends it is gone before the result is
    // painted or its message shown; after Esc it is gone at once.
    void promptsOfOneRequestStayOnOneDialog_data()
    {
        // The answers typed, "" for Esc; what the dialog and the driver saw.
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("all answered") << QStringList{"10000", "5000", "3"}
                                      << QStringList{"shown",   "asked 1", "asked 2",
                                                     "asked 3", "hidden",  "result painted"};
        // Esc leaves that answer empty and the next question is asked all the
        // same: on the dialog shown again.
        QTest::newRow("Esc at the second")
            << QStringList{"10000", "", "3"}
            << QStringList{"shown", "asked 1", "asked 2", "hidden", "shown", "asked 3", "hidden", "message"};
        QTest::newRow("Esc at the last") << QStringList{"10000", "5000", ""}
                                         << QStringList{"shown", "asked 1", "asked 2", "asked 3", "hidden", "message"};
    }

    void promptsOfOneRequestStayOnOneDialog()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, seen);
        window_.reset();
        session_ = std::make_unique<Session>();
        session_->app.start();
        QVERIFY(QTest::qWaitForWindowExposed(session_->port.mainWindow()));
        const WindowDef &def = *findWindowDef("Form10");
        QVERIFY(session_->app.selectOption(optionFor(def.name)));
        QVERIFY(session_->app.click("Form1", "Command1"));
        gui::FormWidget *form = session_->port.form(def.name);
        QVERIFY(form && form->isVisible());
        auto *result = qobject_cast<QLabel *>(form->control(def.roles.results.front()));
        QVERIFY(result);
        // Where the focus goes back to once the request is over.
        QWidget *entry = form->control(commandFor(def, CommandRole::DataEntry));
        QVERIFY(QTest::qWaitForWindowActive(session_->port.mainWindow()));
        entry->setFocus(Qt::OtherFocusReason);

        QStringList log;
        bool painted = false;
        const EventWatch watch([&](QObject *object, QEvent *event) {
            const auto *prompt = qobject_cast<QInputDialog *>(object);
            if (prompt && !event->spontaneous() && event->type() == QEvent::Show)
                log << QStringLiteral("shown");
            if (prompt && !event->spontaneous() && event->type() == QEvent::Hide)
                log << QStringLiteral("hidden");
            if (object == result && event->type() == QEvent::Paint && !result->text().isEmpty() && !painted) {
                painted = true;
                log << QStringLiteral("result painted");
            }
        });

        // Each question answered from inside its dialog's event loop.
        qsizetype asked = 0;
        WId native = 0;
        QTimer driver;
        driver.setInterval(5);
        connect(&driver, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->property("answered").toBool())
                return;
            auto *dialog = qobject_cast<QDialog *>(modal);
            dialog->setProperty("answered", true);
            connect(
                dialog, &QDialog::finished, dialog, [dialog] { dialog->setProperty("answered", false); },
                Qt::SingleShotConnection);
            if (qobject_cast<QMessageBox *>(dialog)) {
                log << QStringLiteral("message");
                dialog->accept();
                return;
            }
            auto *label = dialog->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
            auto *edit = dialog->findChild<QLineEdit *>();
            if (!label || !edit || asked >= answers.size()) {
                log << QStringLiteral("an unexpected dialog");
                dialog->reject();
                return;
            }
            // What is wrong with this question, if anything.
            QStringList wrong;
            if (label->text() != qstr(def.roles.prompts[asked]))
                wrong << QStringLiteral("label %1").arg(label->text());
            if (!edit->text().isEmpty())
                wrong << QStringLiteral("field holds %1").arg(edit->text());
            if (native && dialog->winId() != native)
                wrong << QStringLiteral("another native window");
            if (onX11() &&
                !QTest::qWaitFor([&] { return wmState(dialog->winId()) == QLatin1String("Normal"); }, kPatience))
                wrong << QStringLiteral("not managed");
            native = dialog->winId();
            // Typed into, as a person would, once the window system gave it
            // the keyboard: then the field has it (a slow compositor may
            // activate a newly shown dialog a moment later).
            if (!QTest::qWaitForWindowActive(dialog))
                wrong << QStringLiteral("never active");
            if (dialog->focusWidget() != edit)
                wrong << QStringLiteral("focus elsewhere");
            log << QStringLiteral("asked %1").arg(asked + 1) +
                       (wrong.isEmpty() ? QString() : QStringLiteral(": ") + wrong.join(QStringLiteral(", ")));
            const QString answer = answers[asked++];
            if (answer.isEmpty()) {
                // Gone, its native window with it: the next question shows the dialog anew.
                native = 0;
                QTest::keyClick(edit, Qt::Key_Escape);
                if (dialog->isVisible())
                    log << QStringLiteral("still shown after Esc");
            } else {
                QTest::keyClicks(edit, answer);
                QTest::keyClick(edit, Qt::Key_Return);
            }
        });
        driver.start();
        QVERIFY(session_->app.click(def.name, commandFor(def, CommandRole::DataEntry)));
        driver.stop();
        // Nothing of the request is left on the screen, and the result (if
        // any) is painted after the prompt went.
        QVERIFY(!QApplication::activeModalWidget());
        if (seen.contains(QStringLiteral("result painted")))
            QTRY_VERIFY_WITH_TIMEOUT(painted, kPatience);
        QCOMPARE(log, seen);
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<QInputDialog *>(top) || !top->isVisible(), "a prompt is still shown");
        // The program's window active again, and the keys go where they went
        // (a compositor with no seat hands no keyboard back).
        // Not checked after a dialog shown again right after an Esc: openbox
        // may still be handing it the keyboard when it goes, and Qt then
        // keeps the focus in it.
        const bool shownAgain = seen.count(QStringLiteral("shown")) > 1;
        if (!onWayland() && !shownAgain)
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), entry, kPatience);
        saveShot(*session_->port.mainWindow(), QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    }

    // The own title strip (on Wayland): the program's title, a close box a
    // screen reader can name and that answers as Esc does, focus in the
    // prompt's field, the strip above the contents.
    void ownTitleStrip_data()
    {
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<bool>("answered");
        QTest::newRow("close box") << Leave::CloseBox << false;
        QTest::newRow("Esc") << Leave::EscapeKey << false;
        QTest::newRow("Return") << Leave::ReturnKey << true;
    }

    void ownTitleStrip()
    {
        if (!onWayland())
            QSKIP("the own title strip is for Wayland");
        QFETCH(Leave, leave);
        QFETCH(bool, answered);
        const std::optional<std::string> answer = open(Kind::Prompt, aPrompt(), [leave](QDialog &shown) {
            QDialog *dialog = &shown;
            auto *strip = dialog->findChild<QWidget *>(QLatin1String(gui::kDialogTitleStripName));
            auto *caption = dialog->findChild<QLabel *>(QLatin1String(gui::kDialogCaptionName));
            auto *close = dialog->findChild<QToolButton *>(QLatin1String(gui::kDialogCloseButtonName));
            auto *edit = dialog->findChild<QLineEdit *>();
            QVERIFY(strip && caption && close && edit);
            QCOMPARE(caption->text(), QStringLiteral("Velmora"));
            QCOMPARE(close->accessibleName(), QStringLiteral("Chiudi"));
            QVERIFY(!close->icon().isNull());
            QCOMPARE(close->focusPolicy(), Qt::NoFocus);
            QCOMPARE(dialog->focusWidget(), edit);

            // Along the top, full width, and nothing of the dialog under it.
            QCOMPARE(strip->geometry().top(), 1);
            QCOMPARE(strip->width(), dialog->width() - 2);
            QVERIFY(caption->width() >= caption->sizeHint().width());
            for (QWidget *child : dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child != strip && child->isVisible())
                    QVERIFY2(!child->geometry().intersects(strip->geometry()), child->metaObject()->className());
            }
            saveShot(*dialog, QStringLiteral("wayland-prompt"));

            // A press on the strip asks the compositor to move the window
            // (here without a seat it refuses); a double click does not
            // maximise. Either way the prompt stays open, as it was.
            const QSize before = dialog->size();
            QTest::mouseClick(caption, Qt::LeftButton);
            QTest::mouseDClick(strip, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->size(), before);
            QCOMPARE(dialog->windowHandle()->windowStates(), Qt::WindowNoState);

            switch (leave) {
            case Leave::CloseBox:
                QTest::mouseClick(close, Qt::LeftButton);
                break;
            case Leave::EscapeKey:
                QTest::keyClicks(edit, QStringLiteral("100"));
                QTest::keyClick(edit, Qt::Key_Escape);
                break;
            case Leave::ReturnKey:
                QTest::keyClicks(edit, QStringLiteral("100"));
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            }
        });
        QCOMPARE(answer.has_value(), answered);
        if (answered)
            QCOMPARE(QString::fromStdString(*answer), QStringLiteral("100"));
    }

    // The message box's close box on the own strip answers as its OK does.
    void ownTitleStripClosesMessageBox()
    {
        if (!onWayland())
            QSKIP("the own title strip is for Wayland");
        bool closed = false;
        open(Kind::Message, std::string(messages::kInsufficientData), [&](QDialog &dialog) {
            auto *close = dialog.findChild<QToolButton *>(QLatin1String(gui::kDialogCloseButtonName));
            QVERIFY(close);
            saveShot(dialog, QStringLiteral("wayland-message"));
            QTest::mouseClick(close, Qt::LeftButton);
            closed = !dialog.isVisible();
        });
        QVERIFY(closed);
    }
};

QTEST_MAIN(DialogLookTest)
#include "dialog_look_test.moc"
