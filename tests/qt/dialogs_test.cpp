// SPDX-License-Identifier: GPL-3.0-or-later
// The real input prompt and message box of the Qt port, driven as a user would.
#include "session.h"

#include "messages/messages.h"
#include "program/windows.h"
#include "qt/dialogs/files.h"
#include "qt/dialogs/help_dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

namespace {

// How the user leaves the prompt.
enum class Finish { ReturnKey, EnterKey, OkButton, CancelButton, EscapeKey, CloseBox };

// Filled in while the prompt is open and compared once it has gone, since the dialog's widgets can
// be read only while it exists. modality starts as NonModal, the opposite of what is expected, so
// a prompt that was never inspected can't pass.
struct PromptSeen {
    QString title;
    QString label;
    QString initialText;
    QString cancelText;
    QDialogButtonBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
};

} // namespace

// Lets Finish travel through a QVariant, which addColumn and QFETCH need. The macro has to stand
// at global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Finish)

class DialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> session_;
    // Declared after session_, so left to itself it would be destroyed first; cleanup() sets the
    // opposite order explicitly.
    std::unique_ptr<Window> window_;

private slots:
    // Runs once before the first test, so the fonts are in place before init() creates a window.
    void initTestCase() { gui::installFontSubstitutes(); }
    void init()
    {
        // Qt Test calls init() before every test function and again for every data row, so no row
        // inherits a session or window from another. The port is told that the window was created
        // before it is told that it is shown.
        session_ = std::make_unique<Session>();
        window_ = std::make_unique<Window>(*findWindowDef("Form10"));
        session_->port.created(*window_);
        session_->port.shown(*window_);
    }
    void cleanup()
    {
        // The session goes first: its port was handed a reference to *window_ in init(), so the
        // window has to outlive it.
        session_.reset();
        window_.reset();
    }

    // Qt Test pairs this with promptReturnsWhatWasTyped() by the _data suffix. The values of each
    // row must follow the order of the columns. Where answered is false the answer column is not
    // compared.
    void promptReturnsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inputMethod");
        QTest::addColumn<Finish>("finish");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("answer");

        QTest::newRow("number, Return") << "1250,5" << false << Finish::ReturnKey << true << "1250,5";
        QTest::newRow("number, keypad Enter") << "3" << false << Finish::EnterKey << true << "3";
        // The prompt must hand back the text untrimmed, with both leading blanks and the trailing
        // one.
        QTest::newRow("blanks kept, OK button") << "  12,5 " << false << Finish::OkButton << true << "  12,5 ";
        // OK on an empty field is still an answer: an optional that holds an empty string, unlike
        // the empty optional that Cancel, Escape and the close box give.
        QTest::newRow("empty field, OK") << "" << false << Finish::OkButton << true << "";
        // The prompt doesn't judge the text: "6.5 euro" comes back as typed, and the dialog closes
        // as it does for a number.
        QTest::newRow("text that is not a number") << "6.5 euro" << false << Finish::ReturnKey << true << "6.5 euro";
        // Committed in one piece through an input method event rather than key by key. The row
        // checks that the euro sign, the narrow no-break space U+202F and the accented letter
        // survive the trip through the std::string that ask() returns.
        QTest::newRow("accents and symbols as UTF-8") << QStringLiteral("€ 1\u202F000,5 è") << true << Finish::ReturnKey
                                                      << true << QStringLiteral("€ 1\u202F000,5 è");
        QTest::newRow("Cancel after typing") << "100" << false << Finish::CancelButton << false << "";
        QTest::newRow("Escape") << "100" << false << Finish::EscapeKey << false << "";
        QTest::newRow("close box") << "100" << false << Finish::CloseBox << false << "";
    }

    void promptReturnsWhatWasTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, inputMethod);
        QFETCH(Finish, finish);
        QFETCH(bool, answered);
        QFETCH(QString, answer);

        PromptSeen seen;
        // Set up before ask(), which doesn't return until the prompt is left. So each path through
        // the callback has to end the dialog, or the test would wait on it.
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QInputDialog *>(modal);
            if (!dialog) {
                // Another kind of modal is closed so that the call can return; seen then keeps its
                // blank title and the first comparison below fails.
                modal->close();
                return;
            }
            seen.title = dialog->windowTitle();
            seen.modality = dialog->windowModality();
            if (auto *label = dialog->findChild<QLabel *>())
                seen.label = label->text();
            auto *edit = dialog->findChild<QLineEdit *>();
            seen.initialText = edit->text();
            if (auto *box = dialog->findChild<QDialogButtonBox *>()) {
                seen.buttons = box->standardButtons();
                seen.cancelText = box->button(QDialogButtonBox::Cancel)->text();
            }
            if (inputMethod) {
                QInputMethodEvent event;
                event.setCommitString(typed);
                QCoreApplication::sendEvent(edit, &event);
            } else {
                QTest::keyClicks(edit, typed);
            }
            auto *box = dialog->findChild<QDialogButtonBox *>();
            switch (finish) {
            case Finish::ReturnKey:
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            case Finish::EnterKey:
                // Qt reports the keypad's Enter as a key of its own, distinct from Key_Return, so
                // it gets its own row.
                QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case Finish::OkButton:
                QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
                break;
            case Finish::CancelButton:
                QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                break;
            case Finish::EscapeKey:
                QTest::keyClick(edit, Qt::Key_Escape);
                break;
            case Finish::CloseBox:
                dialog->close();
                break;
            }
        });
        const std::optional<std::string> result = session_->port.ask(*window_, aPrompt());

        // The checks stand here and not in the callback because a failing QCOMPARE only returns
        // from the function it is written in: inside the lambda it would skip the steps that close
        // the prompt.
        QCOMPARE(seen.title, QStringLiteral("Velmora"));
        QCOMPARE(seen.label, QString::fromStdString(aPrompt()));
        QCOMPARE(seen.initialText, QString());
        QCOMPARE(seen.buttons, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(seen.cancelText, QStringLiteral("Annulla"));
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QCOMPARE(result.has_value(), answered);
        // Reached only when has_value() matched answered, so the optional holds a value when it is
        // dereferenced.
        if (answered)
            QCOMPARE(QString::fromStdString(*result), answer);
    }

    void messageBoxHasOneOkButtonAndNoIcon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("insufficient data") << qstr(messages::kInsufficientData);
        // The tags must appear as typed: read as rich text, <b>6.5</b> would turn bold and lose
        // its markup. The PlainText check below guards the same rule.
        QTest::newRow("failure quoting an answer") << QStringLiteral("«<b>6.5</b>» non è un numero valido.");
    }

    void messageBoxHasOneOkButtonAndNoIcon()
    {
        QFETCH(QString, text);
        QString title;
        QString shown;
        // Each start value differs from the one expected below, so a box that never came up fails
        // the test instead of passing on defaults.
        QMessageBox::Icon icon = QMessageBox::Warning;
        qsizetype buttons = 0;
        QMessageBox::StandardButton role = QMessageBox::NoButton;
        Qt::TextFormat format = Qt::RichText;
        Qt::WindowModality modality = Qt::NonModal;
        whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box) {
                modal->close();
                return;
            }
            title = box->windowTitle();
            shown = box->text();
            icon = box->icon();
            buttons = box->buttons().size();
            role = box->standardButton(box->buttons().value(0));
            format = box->textFormat();
            modality = box->windowModality();
            QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        });
        session_->port.message(*window_, text.toStdString());

        QCOMPARE(title, QStringLiteral("Velmora"));
        QCOMPARE(shown, text);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, 1);
        QCOMPARE(role, QMessageBox::Ok);
        QCOMPARE(modality, Qt::ApplicationModal);
    }

    // The save dialog, the guide and the about box are kept for the run and
    // shown again: each opening shows what it is for, not what the last one
    // left (a name typed and cancelled, a kind of file, a page scrolled to).
    void keptSaveDialogSuggestsEachOpeningsName()
    {
        struct Opening {
            const char *caption;
            FileKind kind;
            QString extension;
            QString title;
            bool save; // the user's name saved, else cancelled
        };
        // The order matters. The third row repeats the first after a CSV was saved under another
        // caption, so a leftover title, name or extension would show. The last title is the
        // action's text without its ellipsis, U+2026.
        const Opening openings[] = {
            {"RATA DI UN MUTUO", FileKind::Pdf, ".pdf", "Esporta PDF", false},
            {"PIANO DI AMMORTAMENTO", FileKind::Csv, ".csv", "Esporta CSV", true},
            {"RATA DI UN MUTUO", FileKind::Pdf, ".pdf", "Esporta PDF", false},
            {"QUOTA DI DEPREZZAMENTO", FileKind::Xlsx, ".xlsx", qstr(messages::kActionExportXlsx).remove(QChar(0x2026)),
             false},
        };
        // The dialog of the first opening; later ones must be the same object, which proves that
        // it is kept and not built anew.
        QFileDialog *first = nullptr;
        for (const Opening &o : openings) {
            QString name;
            QString title;
            QFileDialog *shown = nullptr;
            whenModal([&](QWidget *modal) {
                shown = qobject_cast<QFileDialog *>(modal);
                if (!shown) {
                    modal->close();
                    return;
                }
                title = shown->windowTitle();
                // The object name of the name field in Qt's own file dialog. If it isn't found,
                // name stays empty and the comparison with the suggestion fails.
                auto *edit = shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                name = edit ? edit->text() : QString();
                // What the user types, saved or cancelled, is not suggested again.
                if (edit) {
                    // Selecting everything first makes the typing replace the suggestion instead
                    // of adding to it.
                    edit->selectAll();
                    QTest::keyClicks(edit, QStringLiteral("altro"));
                }
                if (o.save && edit)
                    QTest::keyClick(edit, Qt::Key_Return);
                else
                    shown->reject();
            });
            const std::optional<std::string> path = session_->port.askSavePath(*window_, o.caption, o.kind);
            QCOMPARE(path.has_value(), o.save);
            // Only "altro" was typed, so the extension has to come from the kind of file: the CSV
            // row expects "altro.csv".
            if (path)
                QCOMPARE(QFileInfo(QString::fromStdString(*path)).fileName(), QStringLiteral("altro") + o.extension);
            QVERIFY(shown);
            if (!first)
                first = shown;
            QCOMPARE(shown, first);
            QCOMPARE(title, o.title);
            // Folders are left out of the comparison: only the file name part of the suggestion is
            // matched with the field.
            QCOMPARE(name, QFileInfo(gui::suggestedFile(o.caption, o.extension)).fileName());
        }
    }

    void keptGuideOpensAtItsFirstPage()
    {
        QWidget *parent = session_->port.mainWindow();
        QVERIFY(parent);
        QDialog *guide = nullptr;
        // Not a position at the top, so an opening in which the scroll bar was never read can't be
        // taken for 0.
        int startedAt = -1;
        // The first opening leaves the page at its end; the second one shows whether it went back
        // to the top.
        for (int opening = 0; opening < 2; ++opening) {
            whenModal([&](QWidget *modal) {
                guide = qobject_cast<QDialog *>(modal);
                auto *browser = modal->findChild<QTextBrowser *>();
                if (!browser) {
                    modal->close();
                    return;
                }
                startedAt = browser->verticalScrollBar()->value();
                // Read to the end, then Esc.
                browser->verticalScrollBar()->setValue(browser->verticalScrollBar()->maximum());
                QTest::keyClick(browser, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            gui::showGuide(parent);
            QVERIFY(guide);
            QCOMPARE(guide->objectName(), QStringLiteral("Guide"));
            QCOMPARE(startedAt, 0);
        }
        // Without this the test could pass for nothing: a page that fits its view has a maximum of
        // 0 and would start at 0 however it was left.
        QVERIFY(guide->findChild<QTextBrowser *>()->verticalScrollBar()->maximum() > 0);
    }

    void keptAboutBoxShowsAgain()
    {
        QWidget *parent = session_->port.mainWindow();
        QVERIFY(parent);
        QList<QMessageBox *> shown;
        for (int opening = 0; opening < 2; ++opening) {
            whenModal([&](QWidget *modal) {
                if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    shown << box;
                    QVERIFY(box->text().contains(QStringLiteral("Velmora")));
                    QCOMPARE(box->windowTitle(), qstr(messages::kAboutTitle));
                }
                // Sent outside the if, so a modal of another type gets Escape too; it adds nothing
                // to shown, and the count below then fails.
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            gui::showAbout(parent);
        }
        QCOMPARE(shown.size(), 2);
        // The same pointer twice means one box served both openings. It must be hidden by then,
        // not deleted, as the next line still asks it for its visibility.
        QCOMPARE(shown[0], shown[1]);
        QVERIFY(!shown[1]->isVisible());
    }
};

// Supplies main() with the application object and runs the private slots. The .moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
