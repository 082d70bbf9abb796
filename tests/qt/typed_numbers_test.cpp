// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers typed into the real prompts of a program started with a regional
// format in LANG (and no LC_ALL): the separators come from the system locale,
// as velmora's main() takes them. Runs once per format; VELMORA_TEST_LOCALE
// names the format the run expects.
#include "app/application.h"
#include "program/windows.h"
#include "qt/app/appearance.h"
#include "qt/app/separators.h"
#include "qt/window/form_widget.h"
#include "qt/window/qt_port.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace velmora;

namespace {

struct SystemLocaleSession {
    gui::QtPort port{[] {}};
    Application app{port, gui::separatorsOf(QLocale::system()), allWindows()};

    SystemLocaleSession() { port.attach(app); }
};

// clang-format off
struct TypedRow {
    const char *locale;
    const char *name;
    const char *price;     // P, then T = half of it, and A = 2
    const char *halfPrice;
    const char *rate;      // D as the window shows it, or empty when refused
};
constexpr TypedRow kRows[] = {
    {"it_IT", "grouping point",             "200.000",           "100.000",           "29,289"},
    {"it_IT", "no grouping",                "200000",            "100000",            "29,289"},
    {"it_IT", "space refused",              "200 000",           "100000",            ""},
    {"it_IT", "apostrophe refused",         "200'000",           "100000",            ""},
    {"en_US", "grouping comma",             "200,000",           "100,000",           "29.289"},
    {"en_US", "space refused",              "200 000",           "100000",            ""},
    {"fr_FR", "narrow no-break space",      "200\u202F000",      "100\u202F000",      "29,289"},
    {"fr_FR", "no-break space",             "200\u00A0000",      "100\u00A0000",      "29,289"},
    {"fr_FR", "space, blanks around",       " 200 000 ",         "100 000,0",         "29,289"},
    {"fr_FR", "space in a group of two",    "200 00",            "100 000",           ""},
    {"fr_FR", "point refused",              "200.000",           "100 000",           ""},
    {"de_CH", "right single quotation",     "200\u2019000",      "100\u2019000",      "29.289"},
    {"de_CH", "apostrophe",                 "200'000",           "100'000.0",         "29.289"},
    {"de_CH", "apostrophe in the fraction", "200'000",           "100.000'0",         ""},
    {"de_CH", "space refused",              "200 000",           "100'000",           ""},
};
// clang-format on

// Types text key by key; a character outside ASCII arrives as the key event
// of a keyboard layout that has it (QTest::keyClicks takes ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TypedNumbersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SystemLocaleSession> s_;

private slots:
    void initTestCase()
    {
        gui::installFontSubstitutes();
        QVERIFY(qEnvironmentVariableIsEmpty("LC_ALL"));
        QCOMPARE(QLocale::system().name(), qEnvironmentVariable("VELMORA_TEST_LOCALE"));
    }
    void init()
    {
        s_ = std::make_unique<SystemLocaleSession>();
        s_->app.start();
        QTest::mouseClick(s_->port.form("Form1")->control("Option10"), Qt::LeftButton);
        QTest::mouseClick(s_->port.form("Form1")->control("Command1"), Qt::LeftButton);
        QVERIFY(s_->port.form("Form10") && s_->port.form("Form10")->isVisible());
    }
    void cleanup() { s_.reset(); }

    void numbersTypedIntoThePrompts_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("halfPrice");
        QTest::addColumn<QString>("rate");
        const QString locale = QLocale::system().name();
        for (const TypedRow &row : kRows)
            if (locale == QLatin1String(row.locale))
                QTest::newRow(row.name) << QString::fromUtf8(row.price) << QString::fromUtf8(row.halfPrice)
                                        << QString::fromUtf8(row.rate);
    }

    void numbersTypedIntoThePrompts()
    {
        QFETCH(QString, price);
        QFETCH(QString, halfPrice);
        QFETCH(QString, rate);

        // Answers each prompt in turn as typed, and records a message box.
        QStringList answers{price, halfPrice, QStringLiteral("2")};
        QString message;
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->property("answered").toBool())
                return;
            // The program reuses one prompt and one message box: each showing
            // is answered once.
            modal->setProperty("answered", true);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                connect(
                    dialog, &QDialog::finished, dialog, [dialog] { dialog->setProperty("answered", false); },
                    Qt::SingleShotConnection);
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                message = box->text();
                QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
            } else if (auto *edit = modal->findChild<QLineEdit *>(); edit && !answers.isEmpty()) {
                typeText(edit, answers.takeFirst());
                QTest::keyClick(edit, Qt::Key_Return);
            } else {
                modal->close();
            }
        });
        driver.start();
        QTest::mouseClick(s_->port.form("Form10")->control("Command4"), Qt::LeftButton);
        driver.stop();

        const QString shown = qobject_cast<QLabel *>(s_->port.form("Form10")->control("Label10"))->text();
        if (rate.isEmpty()) {
            QVERIFY2(message.endsWith(QStringLiteral("non è un numero valido.")), qPrintable(message));
            QCOMPARE(shown, QString());
        } else {
            QCOMPARE(message, QString());
            QCOMPARE(shown, rate);
            // The answer is echoed as it was typed.
            QCOMPARE(qobject_cast<QLabel *>(s_->port.form("Form10")->control("Label16"))->text(), price);
        }
    }
};

QTEST_MAIN(TypedNumbersTest)
#include "typed_numbers_test.moc"
