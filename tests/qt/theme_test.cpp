// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption of every window reads in every theme: under a dark, a
// high-contrast and the default light palette, the text colour of each label,
// option, check box and button has a contrast of at least 4.5:1 against the
// colour it is drawn on, whether that background is the window's own (yellow,
// green...) or the theme's.
#include "session.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPalette>
#include <QtTest>

#include <cmath>

using namespace velmora;
using namespace velmora::testing;

namespace {

// WCAG 2 contrast ratio of two sRGB colours.
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto lum = [](const QColor &c) {
        const auto ch = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a);
    const double y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QPalette themed(const QColor &window, const QColor &text, const QColor &base, const QColor &highlight)
{
    QPalette p;
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase, QPalette::Mid})
        p.setColor(role, window);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::BrightText})
        p.setColor(role, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, base);
    return p;
}

} // namespace

Q_DECLARE_METATYPE(QPalette)

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void everyCaptionReads_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<const WindowDef *>("def");
        // As qt6ct's dark scheme and a high-contrast theme set them.
        const QPalette dark =
            themed(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x2a, 0x2a), QColor(0x2a, 0x82, 0xda));
        const QPalette contrast = themed(Qt::black, Qt::white, Qt::black, Qt::yellow);
        const QPalette light = QApplication::palette();
        for (const auto &[name, palette] : {std::pair{"dark", dark}, {"high contrast", contrast}, {"light", light}})
            for (const WindowDef *def : allWindows())
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(name, qstr(def->name)))) << palette << def;
    }

    void everyCaptionReads()
    {
        QFETCH(QPalette, palette);
        QFETCH(const WindowDef *, def);
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        {
            BuiltWindows built;
            gui::FormWidget *form = built.build(*def);
            QVERIFY(form);
            QStringList unreadable;
            for (QWidget *w : form->canvas()->findChildren<QWidget *>()) {
                const auto *label = qobject_cast<QLabel *>(w);
                const auto *button = qobject_cast<QAbstractButton *>(w);
                if (!(label && !label->text().isEmpty()) && !button)
                    continue;
                const QPalette &p = w->palette();
                const QColor text = p.color(QPalette::Active, w->foregroundRole());
                const QColor under = p.color(QPalette::Active, w->backgroundRole());
                const double ratio = contrastRatio(text, under);
                if (ratio < 4.5)
                    unreadable << QStringLiteral("%1 %2 on %3: %4:1")
                                      .arg(w->objectName(), text.name(), under.name())
                                      .arg(ratio, 0, 'f', 2);
            }
            QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
        }
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
