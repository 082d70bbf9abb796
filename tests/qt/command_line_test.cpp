// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line hands to a program that starts: the script to run,
// with Qt's own options left alone. (The printed texts and exit codes are
// checked on the real binary by check_command_line.sh.)
#include "qt/app/command_line.h"

#include <QtTest>

using namespace velmora::gui;

// Runs parseCommandLine on made-up argument lists and checks the outcome it returns, once for
// command lines that let the program start and once for those that end it with an exit code. Qt
// Test calls each _data function first, then the slot of the same name once per row. QFETCH finds
// a column by name and type, so both functions must agree on them.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void startsWith_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("displayEnvironment");
        QTest::addColumn<bool>("hasScript");
        QTest::addColumn<QString>("script");

        QTest::newRow("nothing") << QStringList{} << true << false << QString();
        QTest::newRow("--script FILE") << QStringList{"--script", "a b.txt"} << true << true << "a b.txt";
        QTest::newRow("--script=FILE") << QStringList{"--script=s.txt"} << true << true << "s.txt";
        QTest::newRow("standard input") << QStringList{"--script", "-"} << true << true << "-";
        // The word after --script is its value even when it looks like an option, so this row
        // starts instead of printing help.
        QTest::newRow("a file named like an option") << QStringList{"--script", "--help"} << true << true << "--help";
        // With displayEnvironment false, -platform alone must be enough to start; a mere -style is
        // refused in stopsWith.
        QTest::newRow("-platform instead of the environment")
            << QStringList{"-platform", "offscreen", "--script", "s"} << false << true << "s";
        QTest::newRow("-display instead of the environment") << QStringList{"-display", ":1"} << false << false << "";
        QTest::newRow("Qt's options around it")
            << QStringList{"-style", "fusion", "--script", "s", "-reverse", "-qwindowgeometry", "10x10"} << true << true
            << "s";
    }

    void startsWith()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, displayEnvironment);
        QFETCH(bool, hasScript);
        QFETCH(QString, script);

        const CommandLineOutcome outcome = parseCommandLine(QStringList{"velmora"} + arguments, displayEnvironment);
        // Returns on failure, so the dereferences of run below are reached only when it holds a
        // value.
        QVERIFY2(outcome.run.has_value(), outcome.standardError.c_str());
        QCOMPARE(outcome.standardOutput, std::string());
        QCOMPARE(outcome.standardError, std::string());
        QCOMPARE(outcome.run->script.has_value(), hasScript);
        if (hasScript)
            QCOMPARE(*outcome.run->script, script);
    }

    void stopsWith_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("displayEnvironment");
        QTest::addColumn<int>("exitCode");

        // Help wins over the empty script name and the absent display: exit code 0.
        QTest::newRow("help before a wrong --script") << QStringList{"--help", "--script="} << false << 0;
        QTest::newRow("version") << QStringList{"--version", "--script", "s"} << false << 0;
        QTest::newRow("a Qt option's value missing") << QStringList{"-platform"} << true << 1;
        QTest::newRow("no display, only a style") << QStringList{"-style", "fusion"} << false << 1;
        QTest::newRow("after --, an argument") << QStringList{"--", "--script"} << true << 1;
    }

    void stopsWith()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, displayEnvironment);
        QFETCH(int, exitCode);

        const CommandLineOutcome outcome = parseCommandLine(QStringList{"velmora"} + arguments, displayEnvironment);
        QVERIFY(!outcome.run);
        QCOMPARE(outcome.exitCode, exitCode);
        // Exactly one stream has text: with exit code 0 standardOutput must be filled and
        // standardError empty, with 1 the reverse.
        QCOMPARE(outcome.standardOutput.empty(), exitCode != 0);
        QCOMPARE(outcome.standardError.empty(), exitCode == 0);
    }
};

// Creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
