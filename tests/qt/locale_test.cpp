// SPDX-License-Identifier: GPL-3.0-or-later
// The regional separators handed to the core come from the locale, one code
// point each. This test runs with LC_ALL=it_IT.UTF-8.
#include "qt/app/separators.h"

#include <QtTest>

using namespace velmora;

// Checks gui::separatorsOf in two ways: a table-driven test builds a QLocale from each row's name
// and compares both separators as code point numbers, and a second test passes in the system
// locale, which depends on the environment the process was started with.
class LocaleTest : public QObject {
    Q_OBJECT

private slots:
    void separatorsOfALocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<uint>("decimal");
        QTest::addColumn<uint>("grouping");
        QTest::newRow("Italian") << "it_IT" << uint(U',') << uint(U'.');
        QTest::newRow("American English") << "en_US" << uint(U'.') << uint(U',');
        // The comparison is by number, so a plain space or U+00A0 in place of U+202F fails this
        // row.
        QTest::newRow("French: narrow no-break space") << "fr_FR" << uint(U',') << uint(U'\u202F');
        QTest::newRow("Swiss German: apostrophe") << "de_CH" << uint(U'.') << uint(U'\u2019');
        QTest::newRow("C") << "C" << uint(U'.') << uint(U',');
    }

    void separatorsOfALocale()
    {
        QFETCH(QString, locale);
        QFETCH(uint, decimal);
        QFETCH(uint, grouping);
        const Separators s = gui::separatorsOf(QLocale(locale));
        QCOMPARE(uint(s.decimal), decimal);
        QCOMPARE(uint(s.grouping), grouping);
    }

    void systemLocaleFollowsLcAll()
    {
        // A run under another LC_ALL stops here, so a wrong environment is not mistaken for a
        // wrong separator below.
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("it_IT.UTF-8"));
        const Separators s = gui::separatorsOf(QLocale::system());
        QCOMPARE(uint(s.decimal), uint(U','));
        QCOMPARE(uint(s.grouping), uint(U'.'));
    }
};

// QLocale needs no GUI application, so this runs on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(LocaleTest)
#include "locale_test.moc"
