// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption of every window reads in every theme: under a dark, a
// high-contrast and the default light palette, the text colour of each label,
// option, check box and button has a contrast of at least 4.5:1 against the
// colour it is drawn on, whether that background is the window's own (yellow,
// green...) or the theme's.
#include "session.h"

#include "calculators/loan/schedule.h"
#include "qt/app/separators.h"
#include "qt/tools/schedule_window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSet>
#include <QtTest>

#include <cmath>

using namespace velmora;
using namespace velmora::testing;

namespace {

// WCAG 2 contrast ratio of two sRGB colours.
double contrastRatio(const QColor &a, const QColor &b)
{
    // Relative luminance, from 0 for black to 1 for white: the three weights add up to 1, green
    // counting the most.
    const auto lum = [](const QColor &c) {
        // Undoes the sRGB gamma of a channel given as 0 to 1, linear near black and a power curve
        // above. The dark theme's 0x35 is 53/255 = 0.208, which comes out at about 0.036.
        const auto ch = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a);
    const double y = lum(b);
    // The lighter colour goes on top whichever argument it was, so the order of the two does not
    // matter and the result is never below 1. The 0.05 keeps black from dividing by zero: white on
    // black gives 1.05 / 0.05 = 21, white on the dark theme's window about 12.3.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Builds a whole theme from four colours. setColor without a colour group sets the active,
// inactive and disabled ones alike, so a disabled control has the same colours here as an enabled
// one.
QPalette themed(const QColor &window, const QColor &text, const QColor &base, const QColor &highlight)
{
    QPalette p;
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase, QPalette::Mid})
        p.setColor(role, window);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::BrightText})
        p.setColor(role, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Highlight, highlight);
    // Selected text takes the base colour, not the text colour: in the high-contrast theme that is
    // black on yellow, about 19.6:1, where white on yellow would be about 1.07:1.
    p.setColor(QPalette::HighlightedText, base);
    return p;
}

} // namespace

Q_DECLARE_METATYPE(QPalette)

class ThemeTest : public QObject {
    Q_OBJECT

    // As qt6ct's dark scheme and a high-contrast theme set them, and the default.
    static std::vector<std::pair<const char *, QPalette>> palettes()
    {
        const QPalette dark =
            themed(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x2a, 0x2a), QColor(0x2a, 0x82, 0xda));
        const QPalette contrast = themed(Qt::black, Qt::white, Qt::black, Qt::yellow);
        // The light entry is the palette the application has at the moment of the call, so the
        // rows must be made while no test palette is set.
        return {{"dark", dark}, {"high contrast", contrast}, {"light", QApplication::palette()}};
    }

private slots:
    void everyCaptionReads_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<const WindowDef *>("def");
        // One row for each pair of palette and window, named after both, so that a failure tells
        // which window fails under which theme.
        for (const auto &[name, palette] : palettes())
            for (const WindowDef *def : allWindows())
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(name, qstr(def->name)))) << palette << def;
    }

    void everyCaptionReads()
    {
        QFETCH(QPalette, palette);
        QFETCH(const WindowDef *, def);
        const QPalette before = QApplication::palette();
        // Set before the form is built, so that whatever colours it takes from the application
        // while being built come from this theme.
        QApplication::setPalette(palette);
        {
            // The inner block destroys the windows before the earlier palette is put back.
            BuiltWindows built;
            gui::FormWidget *form = built.build(*def);
            QVERIFY(form);
            QStringList unreadable;
            for (QWidget *w : form->canvas()->findChildren<QWidget *>()) {
                const auto *label = qobject_cast<QLabel *>(w);
                const auto *button = qobject_cast<QAbstractButton *>(w);
                // A label without text has nothing to read and is passed over; a button is
                // measured whatever its text. Check boxes and option buttons count as buttons,
                // being QAbstractButtons too.
                if (!(label && !label->text().isEmpty()) && !button)
                    continue;
                const QPalette &p = w->palette();
                // The active group is named outright, so the result does not depend on whether the
                // window has the focus or the control is enabled. The roles are the widget's own:
                // one with no background role set takes its parent's.
                const QColor text = p.color(QPalette::Active, w->foregroundRole());
                const QColor under = p.color(QPalette::Active, w->backgroundRole());
                const double ratio = contrastRatio(text, under);
                // Failures are gathered and reported together after the loop, so one run lists
                // every unreadable caption of the window.
                if (ratio < 4.5)
                    unreadable << QStringLiteral("%1 %2 on %3: %4:1")
                                      .arg(w->objectName(), text.name(), under.name())
                                      .arg(ratio, 0, 'f', 2);
            }
            QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
        }
        QApplication::setPalette(before);
    }

    // The schedule's warning of a debt that grows (an instalment below the
    // interest) reads on the window in every theme, also when the theme
    // changes while the window is open.
    void theScheduleWarningReads_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("changedLater");
        for (const auto &[name, palette] : palettes()) {
            QTest::newRow(name) << palette << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, changed while open").arg(name))) << palette << true;
        }
    }
    void theScheduleWarningReads()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, changedLater);
        const QPalette before = QApplication::palette();
        if (!changedLater)
            QApplication::setPalette(palette);
        {
            const QLocale italian("it_IT");
            // Interest for one month is 100000 × 6 % / 12 = 500, so an instalment of 100 leaves
            // 400 to be added to the debt, and the warning is due from the first line.
            gui::ScheduleWindow w(
                Schedule::build(LoanTerms{ScheduleKind::TermGiven, CalcValue("100"), CalcValue("100000"),
                                          CalcValue("6"), CalcValue("12"), CalcValue("30"), "Form16"},
                                Numbers(gui::separatorsOf(italian))),
                italian);
            // No event loop runs between this change and the reading of the colours below, so the
            // label has to follow within the setPalette call.
            if (changedLater)
                QApplication::setPalette(palette);
            const auto *warning = w.findChild<QLabel *>("debtGrows");
            // The window is never shown, so isVisible() would be false for all its children;
            // isVisibleTo() tells whether the label would appear if the window did.
            QVERIFY(warning && warning->isVisibleTo(&w));
            // Text and background come from two palettes, the label's and the window's, as the
            // label is read against the window behind it.
            const QColor text = warning->palette().color(QPalette::Active, QPalette::WindowText);
            const QColor under = w.palette().color(QPalette::Active, QPalette::Window);
            QVERIFY2(contrastRatio(text, under) >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                                       .arg(text.name(), under.name())
                                                                       .arg(contrastRatio(text, under), 0, 'f', 2)));
        }
        QApplication::setPalette(before);
    }

    // The comparison's chart: each offer's line and legend, in a colour of
    // its own, reads on the chart in every theme.
    void theComparisonLinesRead_data()
    {
        QTest::addColumn<QPalette>("palette");
        for (const auto &[name, palette] : palettes())
            QTest::newRow(name) << palette;
    }
    void theComparisonLinesRead()
    {
        QFETCH(QPalette, palette);
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        {
            gui::BalanceChart chart;
            const QColor under = chart.palette().color(QPalette::Active, chart.backgroundRole());
            QStringList unreadable;
            QSet<QRgb> colours;
            for (std::size_t offer = 0; offer < 4; ++offer) {
                const QColor line = chart.lineColour(offer);
                // Equal colours fall together in the set, so its size is 4 only if no two offers
                // share one. It shows that they differ, not by how much.
                colours.insert(line.rgb());
                if (contrastRatio(line, under) < 4.5)
                    unreadable << QStringLiteral("offer %1: %2 on %3, %4:1")
                                      .arg(offer + 1)
                                      .arg(line.name(), under.name())
                                      .arg(contrastRatio(line, under), 0, 'f', 2);
            }
            QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
            // Still told apart from one another.
            QCOMPARE(colours.size(), 4);
        }
        QApplication::setPalette(before);
    }

    // What the loan plan, cash flows and days windows say of a refused entry
    // reads in every theme, also when the theme changes while it is shown.
    void aRefusalReads_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("changedLater");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        const struct {
            // The tool window, the entry by object or accessible name, the text it must refuse,
            // and the object name of the label that says so. Plain C strings will do, as the data
            // row turns them into the QString of its columns.
            const char *which, *field, *typed, *said;
        } refusals[] = {{"plan", "Capitale", "-5", "problem"},
                        {"flows", "rate", "abc", "refusal"},
                        {"days", "from", "32/13/2026", "refusal"}};
        // Three palettes, three refusals and two moments of setting the palette make 18 rows.
        for (const auto &[name, palette] : palettes())
            for (const auto &r : refusals)
                for (const bool later : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2%3").arg(r.which, name, later ? ", changed" : "")))
                        << palette << later << r.which << r.field << r.typed << r.said;
    }
    void aRefusalReads()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, changedLater);
        QFETCH(QString, which);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        const QPalette before = QApplication::palette();
        if (!changedLater)
            QApplication::setPalette(palette);
        {
            Session s;
            // Needed before openToolWindow, which dereferences the menu's window before it looks
            // at which tool is asked for.
            s.app.start();
            QWidget *w = openToolWindow(s, which);
            QVERIFY(w);
            QLineEdit *edit = nullptr;
            for (QLineEdit *e : w->findChildren<QLineEdit *>())
                if (e->objectName() == field || e->accessibleName() == field)
                    edit = e;
            QVERIFY(edit);
            // The field may already hold a value, as the plan's capital does; the selection makes
            // the typed text replace it instead of joining it.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
            auto *label = w->findChild<QLabel *>(said);
            QVERIFY(label);
            // Waits, running the event loop, as the refusal need not be there as soon as the key
            // press returns.
            QTRY_VERIFY(!label->text().isEmpty());
            // Changed only once the refusal is on show, so a label already coloured for the old
            // theme has to follow the new one.
            if (changedLater)
                QApplication::setPalette(palette);
            const QColor text = label->palette().color(QPalette::Active, label->foregroundRole());
            const QColor under = label->palette().color(QPalette::Active, label->backgroundRole());
            QVERIFY2(contrastRatio(text, under) >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                                       .arg(text.name(), under.name())
                                                                       .arg(contrastRatio(text, under), 0, 'f', 2)));
        }
        QApplication::setPalette(before);
    }
};

// Creates the QApplication before any slot runs; the palettes and the widgets depend on it.
QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
