// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule window: what its summary, table and chart show in the user's
// number format, a million periods, export, copy and extra repayments.
#include "qt/schedule_window.h"
#include "qt/separators.h"
#include "shell/messages.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBarSet>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QProgressDialog>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace velmora;
using velmora::gui::ScheduleWindow;

namespace {

const QLocale kItalian("it_IT");

Schedule build(ScheduleKind kind, const char *R, const char *C, const char *i, const char *N, const char *term,
               const char *form = "Form16")
{
    return Schedule::build(
        LoanTerms{kind, CalcValue(R), CalcValue(C), CalcValue(i), CalcValue(N), CalcValue(term), form},
        Numbers(gui::separatorsOf(kItalian)));
}

Schedule workedExample()
{
    return build(ScheduleKind::TermGiven, "3672,09", "10000", "5", "1", "3");
}

Schedule million()
{
    return build(ScheduleKind::FirstPeriods, "1,5", "1000000", "0,0001", "1", "1000000", "Form17");
}

QString cell(const ScheduleWindow &w, int row, int column)
{
    return w.model()->index(row, column).data().toString();
}

QString summaryValue(const ScheduleWindow &w, const char *name)
{
    const auto *label = w.findChild<QLabel *>(QString("summary.") + name);
    return label ? label->text() : QString("<none>");
}

} // namespace

class ScheduleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setFont(QFont("DejaVu Sans", 9)); }

    void windowShowsTheLoanInTheUsersFormat()
    {
        ScheduleWindow w(workedExample(), kItalian);
        QCOMPARE(w.objectName(), QString("Schedule"));
        QCOMPARE(w.windowTitle(), QString("PIANO DI AMMORTAMENTO"));
        QCOMPARE(summaryValue(w, "capital"), QString("10.000,00"));
        QCOMPARE(summaryValue(w, "rate"), QString("5 %"));
        QCOMPARE(summaryValue(w, "instalments"), QString("3"));
        QCOMPARE(summaryValue(w, "instalment"), QString("3.672,09"));
        QCOMPARE(summaryValue(w, "lastInstalment"), QString("3.672,08"));
        QCOMPARE(summaryValue(w, "totalPaid"), QString("11.016,26"));
        QCOMPARE(summaryValue(w, "totalInterest"), QString("1.016,26"));
        QCOMPARE(summaryValue(w, "form"), QString("ULTIMO PAGAMENTO DI UN PRESTITO"));
        QVERIFY(w.findChild<QLabel *>("debtGrows")->isHidden());
        QVERIFY(w.summaryText().startsWith("Capitale: 10.000,00\n"));
    }

    void tableRows_data()
    {
        QTest::addColumn<bool>("subtotals");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("first period") << false << 0 << QStringList{"1", "3.672,09", "3.172,09", "500,00", "6.827,91"};
        QTest::newRow("last period settles")
            << false << 2 << QStringList{"3", "3.672,08", "3.497,22", "174,86", "0,00"};
        QTest::newRow("subtotal of year 2")
            << true << 3 << QStringList{"Totale anno 2", "3.672,09", "3.330,69", "341,40", "3.497,22"};
    }

    void tableRows()
    {
        QFETCH(bool, subtotals);
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        ScheduleWindow w(workedExample(), kItalian);
        w.setSubtotals(subtotals);
        QCOMPARE(w.model()->rowCount(), subtotals ? 6 : 3);
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(cell(w, row, c), cells[c]);
        const QStringList headers{"N. rata", "Rata", "Quota capitale", "Quota interessi", "Debito residuo"};
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(w.model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
    }

    void aMillionPeriodsOpenAndScrollToTheEnd()
    {
        const Schedule s = million();
        const ScheduleRow last = s.row(1000000);
        ScheduleWindow w(s, kItalian);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.model()->rowCount(), 1000000);
        w.table()->scrollToBottom();
        QApplication::processEvents();
        QCOMPARE(cell(w, 999999, 0), QString("1000000"));
        QCOMPARE(cell(w, 999999, 4), w.model()->amountText(last.balance));
        for (int c = 0; c < w.model()->columnCount(); ++c)
            QVERIFY(w.table()->horizontalHeader()->sectionResizeMode(c) != QHeaderView::ResizeToContents);
        QCOMPARE(w.table()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

        // The chart, drawn after the table, plots years in groups, not periods.
        QTRY_VERIFY(!w.findChild<QChartView *>("chart")->chart()->series().isEmpty());
        const QList<QAbstractSeries *> series = w.findChild<QChartView *>("chart")->chart()->series();
        QCOMPARE(series.size(), 2);
        const auto *line = qobject_cast<QLineSeries *>(series[0]);
        QVERIFY(line);
        QVERIFY(line->count() <= 2001);
        const auto *bars = qobject_cast<QStackedBarSeries *>(series[1]);
        QVERIFY(bars);
        QVERIFY(bars->barSets().front()->count() <= 60);
    }

    void exportWritesTheCsvInTheUsersFormat()
    {
        QTemporaryDir dir;
        ScheduleWindow w(workedExample(), kItalian);
        const QString path = dir.filePath("piano.csv");
        QCOMPARE(w.exportCsv(path), QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBFN. rata;Rata;Quota capitale;Quota interessi;Debito residuo\r\n"
                                         "1;3672,09;3172,09;500,00;6827,91\r\n"
                                         "2;3672,09;3330,69;341,40;3497,22\r\n"
                                         "3;3672,08;3497,22;174,86;0,00\r\n"));
        QCOMPARE(w.exportCsv(dir.filePath("nessuna/piano.csv")),
                 QString("Il file non è stato scritto: la cartella non esiste."));
    }

    void cancelledExportLeavesNoFile()
    {
        QTemporaryDir dir;
        ScheduleWindow w(million(), kItalian);
        QTimer::singleShot(0, &w, [&w] {
            if (auto *progress = w.findChild<QProgressDialog *>("csvProgress"))
                progress->cancel();
        });
        QCOMPARE(w.exportCsv(dir.filePath("piano.csv")), QString());
        QCOMPARE(w.lastExport(), ExportStatus::Cancelled);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void copyPutsTheSelectedPeriodsOnTheClipboard()
    {
        ScheduleWindow w(workedExample(), kItalian);
        w.setSubtotals(true);
        // Period 1, then the subtotal of year 1, which is left out.
        w.table()->selectRow(0);
        w.table()->selectionModel()->select(w.model()->index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString expected = "N. rata\tRata\tQuota capitale\tQuota interessi\tDebito residuo\n"
                                 "1\t3672,09\t3172,09\t500,00\t6827,91\n";
        QCOMPARE(w.selectionText(), expected);
        w.copySelection();
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    void extraRepaymentsChangeTheScheduleAndCanBeRemoved()
    {
        ScheduleWindow w(build(ScheduleKind::TermGiven, "599,55", "100000", "6", "12", "30"), kItalian);
        QCOMPARE(w.addExtraRepayment(60, "10.000", ExtraMode::LowerInstalment), QString());
        QCOMPARE(w.schedule().rowCount(), 360);
        QCOMPARE(cell(w, 60, 1), QString("535,12"));
        QCOMPARE(summaryValue(w, "interestSaved"), QString("9.329,31"));
        QCOMPARE(summaryValue(w, "extraPaid"), QString("10.000,00"));

        QCOMPARE(w.addExtraRepayment(100, "0", ExtraMode::ShorterTerm),
                 QString::fromUtf8(messages::kExtraNotPositive.data(), messages::kExtraNotPositive.size()));
        QCOMPARE(w.schedule().extras().size(), std::size_t(1));

        QCOMPARE(w.addExtraRepayment(120, "5000", ExtraMode::ShorterTerm), QString());
        QCOMPARE(w.schedule().extras().size(), std::size_t(2));
        QVERIFY(w.schedule().rowCount() < 360);
        w.removeExtraRepayment(1);
        w.removeExtraRepayment(0);
        QCOMPARE(w.schedule().rowCount(), 360);
        QCOMPARE(summaryValue(w, "interestSaved"), QString("<none>"));
        QCOMPARE(cell(w, 359, 1), QString("599,97"));
    }

    void growingDebtIsShown()
    {
        ScheduleWindow w(build(ScheduleKind::TermGiven, "100", "100000", "6", "12", "1"), kItalian);
        QVERIFY(!w.findChild<QLabel *>("debtGrows")->isHidden());
    }
};

QTEST_MAIN(ScheduleTest)
#include "schedule_test.moc"
