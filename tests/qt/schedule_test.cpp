// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule window: what its summary, table and chart show in the user's
// number format, a million periods, export, copy and extra repayments; the
// schedule's PDF read back with poppler-utils as a PDF reader sees it.
#include "messages/messages.h"
#include "qt/app/separators.h"
#include "qt/printing/schedule_report.h"
#include "qt/tools/schedule_window.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

using namespace velmora;
using velmora::gui::ScheduleWindow;

namespace {

// The number format most of the tests use: a comma before the decimals and a point between
// thousands, so 10000 reads "10.000,00" in the window.
const QLocale kItalian("it_IT");

// The amounts are strings in the Italian format, as a user would type them: "3672,09" has a
// decimal comma, and a thousands point as in "8.606,64" is accepted too. An amount written
// "599.55" does not belong here; the PDF test, which uses the decimal point, calls Schedule::build
// with en_US separators instead.
Schedule build(ScheduleKind kind, const char *R, const char *C, const char *i, const char *N, const char *term,
               const char *form = "Form16")
{
    // LoanTerms is filled by position, so the order here has to follow its fields: kind, R, C, i,
    // N, term, form.
    return Schedule::build(
        LoanTerms{kind, CalcValue(R), CalcValue(C), CalcValue(i), CalcValue(N), CalcValue(term), form},
        Numbers(gui::separatorsOf(kItalian)));
}

// Small enough to check by hand. Period 1 owes 5% of 10.000, which is 500,00, so 3.172,09 of the
// instalment repays debt and 6.827,91 is left. With one period a year, the three periods are also
// three years, and each gets its own subtotal.
Schedule workedExample()
{
    return build(ScheduleKind::TermGiven, "3672,09", "10000", "5", "1", "3");
}

// A schedule long enough for cancelling, asking first and grouping in the chart to matter. With
// one period a year its million periods are also a million years. The first period's interest is
// 0,0001% of 1.000.000, or 1,00, so an instalment of 1,5 does lower the debt.
Schedule million()
{
    return build(ScheduleKind::FirstPeriods, "1,5", "1000000", "0,0001", "1", "1000000", "Form17");
}

// A 30-year mortgage: a few pages of table.
Schedule mortgage()
{
    return build(ScheduleKind::TermGiven, "599,55", "100000", "6", "12", "30");
}

// A string_view carries its own length and need not end in a zero byte, so the size is passed on
// instead of letting Qt look for the end.
QString message(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A file that cannot be opened reads as empty. The callers compare with text that is not empty, so
// a file that has vanished fails the comparison just as a changed one does.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program to its end and tells whether it succeeded. A program that cannot start, takes
// more than 60 seconds, crashes or exits with a code other than 0 counts as failed.
bool run(const QString &program, const QStringList &arguments, QString *out = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok =
        process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // The output is handed over on failure as well; poppler() below is what drops it in that case.
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput());
    return ok;
}

// Gives what the tool printed, or an empty string if it failed, so that the checks for expected
// text then fail too.
QString poppler(const QString &tool, const QStringList &arguments)
{
    QString out;
    return run(tool, arguments, &out) ? out : QString();
}

// Presses the button of the message box that is open now.
void answer(QMessageBox::StandardButton button)
{
    // qobject_cast accepts null, so nothing happens when no modal widget is open or when it is not
    // a message box. The button asked for must be one the box has.
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        box->button(button)->click();
}

// Reads the text the table displays, taken from the model, so the row need not be scrolled into
// view. Rows count from 0: without subtotals, period 61 is row 60.
QString cell(const ScheduleWindow &w, int row, int column)
{
    return w.model()->index(row, column).data().toString();
}

// The bars of the window's chart (one a year), -1 when it has no chart.
int chartBars(const ScheduleWindow &w)
{
    const auto *view = w.findChild<QChartView *>("chart");
    const QList<QAbstractSeries *> series = view ? view->chart()->series() : QList<QAbstractSeries *>();
    // The line of the debt is series 0 and the bars are series 1. A chart view that has not got
    // both yet also gives -1, which lets QTRY_COMPARE keep asking until the chart is drawn.
    const auto *stacked = series.size() == 2 ? qobject_cast<QStackedBarSeries *>(series[1]) : nullptr;
    return stacked ? stacked->barSets().front()->count() : -1;
}

QString summaryValue(const ScheduleWindow &w, const char *name)
{
    const auto *label = w.findChild<QLabel *>(QString("summary.") + name);
    return label ? label->text() : QString("<none>");
}

} // namespace

// Qt Test calls the private slots one by one. A slot whose name ends in _data fills a table of
// cases, and the slot of the same name without the ending then runs once for each row, reading its
// columns with QFETCH. The column names and types have to agree between the two.
class ScheduleTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots, so the windows they build start from this font and not
    // from the desktop's default.
    void initTestCase() { QApplication::setFont(QFont("DejaVu Sans", 9)); }

    // The expected figures follow from the worked example: two instalments of 3.672,09 and a last
    // one of 3.672,08 make 11.016,26, which is 1.016,26 more than the capital.
    void windowShowsTheLoanInTheUsersFormat()
    {
        ScheduleWindow w(workedExample(), kItalian);
        QCOMPARE(w.objectName(), QString("Schedule"));
        QCOMPARE(w.windowTitle(), QString("PIANO DI AMMORTAMENTO"));
        QCOMPARE(summaryValue(w, "capital"), QString("10.000,00"));
        QCOMPARE(summaryValue(w, "rate"), QString("5 %"));
        QCOMPARE(summaryValue(w, "instalments"), QString("3"));
        QCOMPARE(summaryValue(w, "instalment"), QString("3.672,09"));
        // The last instalment pays exactly what is left: a debt of 3.497,22 plus interest of
        // 174,86 is 3.672,08, one cent less than the others. Rounding to cents in the earlier
        // periods is what makes the difference.
        QCOMPARE(summaryValue(w, "lastInstalment"), QString("3.672,08"));
        QCOMPARE(summaryValue(w, "totalPaid"), QString("11.016,26"));
        QCOMPARE(summaryValue(w, "totalInterest"), QString("1.016,26"));
        QCOMPARE(summaryValue(w, "form"), QString("ULTIMO PAGAMENTO DI UN PRESTITO"));
        // The window is not shown in this test, so isVisible() would be false for any label.
        // isHidden() asks about the label itself.
        QVERIFY(w.findChild<QLabel *>("debtGrows")->isHidden());
        QVERIFY(w.summaryText().startsWith("Capitale: 10.000,00\n"));
    }

    // The row is the line of the table, counted from 0 with the subtotal lines included. The
    // subtotal of year 2 is on row 3 because the lines run period 1, year 1, period 2, year 2.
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
        // One period a year gives 3 periods and 3 subtotals, so 6 lines.
        QCOMPARE(w.model()->rowCount(), subtotals ? 6 : 3);
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(cell(w, row, c), cells[c]);
        const QStringList headers{"N. rata", "Rata", "Quota capitale", "Quota interessi", "Debito residuo"};
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(w.model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
    }

    // Compares what the table shows at its far end with the schedule's own last row, then checks
    // that the table's sizing and the chart do not grow with the number of periods.
    void aMillionPeriodsOpenAndScrollToTheEnd()
    {
        const Schedule s = million();
        // Schedule rows count from 1 and model rows from 0, so this is the row the table has at
        // 999999.
        const ScheduleRow last = s.row(1000000);
        ScheduleWindow w(s, kItalian);
        // The chart reads every row, and its module is loaded for it: both
        // wait until the table has painted.
        QApplication::processEvents();
        // The window exists and events have run, but it has not been shown, so there must be no
        // chart view yet.
        QVERIFY(!w.findChild<QChartView *>("chart"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.model()->rowCount(), 1000000);
        w.table()->scrollToBottom();
        // Lets the view lay out and paint the rows at the bottom before they are read.
        QApplication::processEvents();
        QCOMPARE(cell(w, 999999, 0), QString("1000000"));
        QCOMPARE(cell(w, 999999, 4), w.model()->amountText(last.balance));
        // Sizing to contents makes a view ask the model for cells just to measure them. Here the
        // columns must not do it, and the rows have a fixed height, so the scroll position follows
        // from the row number.
        for (int c = 0; c < w.model()->columnCount(); ++c)
            QVERIFY(w.table()->horizontalHeader()->sectionResizeMode(c) != QHeaderView::ResizeToContents);
        QCOMPARE(w.table()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

        // The chart, drawn after the table, plots years in groups, not periods.
        QTRY_VERIFY(w.findChild<QChartView *>("chart") &&
                    !w.findChild<QChartView *>("chart")->chart()->series().isEmpty());
        const QList<QAbstractSeries *> series = w.findChild<QChartView *>("chart")->chart()->series();
        QCOMPARE(series.size(), 2);
        const auto *line = qobject_cast<QLineSeries *>(series[0]);
        QVERIFY(line);
        // 2.001 points are 2.000 steps, so for a million periods one step has to span about 500 of
        // them.
        QVERIFY(line->count() <= 2001);
        const auto *bars = qobject_cast<QStackedBarSeries *>(series[1]);
        QVERIFY(bars);
        // At most 60 bars for a million years means that a bar stands for more than 16.000 years
        // on average.
        QVERIFY(bars->barSets().front()->count() <= 60);
    }

    // The file the window writes: the yearly subtotals when shown, and a
    // short status naming the file.
    void exportWritesTheCsvInTheUsersFormat()
    {
        QTemporaryDir dir;
        ScheduleWindow w(workedExample(), kItalian);
        const QString path = dir.filePath("piano.csv");
        w.setSubtotals(true);
        // An export returns the message for the user, and an empty string when there is nothing to
        // complain of. The same holds for exportXlsx and exportPdf.
        QCOMPARE(w.exportCsv(path), QString());
        QCOMPARE(w.statusText(), QString("Piano di ammortamento esportato in «%1».").arg(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file starts with a UTF-8 byte order mark, separates cells with semicolons, ends
        // lines with CR LF and writes amounts without a thousands separator: 3672,09 where the
        // table shows 3.672,09. It also has a sixth column, "Rimborso anticipato", which the table
        // on screen does not have.
        QCOMPARE(
            f.readAll(),
            QByteArray("\xEF\xBB\xBFN. rata;Rata;Quota capitale;Quota interessi;Rimborso anticipato;Debito residuo\r\n"
                       "1;3672,09;3172,09;500,00;0,00;6827,91\r\n"
                       "Totale anno 1;3672,09;3172,09;500,00;0,00;6827,91\r\n"
                       "2;3672,09;3330,69;341,40;0,00;3497,22\r\n"
                       "Totale anno 2;3672,09;3330,69;341,40;0,00;3497,22\r\n"
                       "3;3672,08;3497,22;174,86;0,00;0,00\r\n"
                       "Totale anno 3;3672,08;3497,22;174,86;0,00;0,00\r\n"));
        // A missing folder is reported and not created; the message carries the full path.
        QCOMPARE(w.exportCsv(dir.filePath("nessuna/piano.csv")),
                 "Il file «" + dir.filePath("nessuna/piano.csv") + "» non è stato scritto: la cartella non esiste.");
    }

    void cancelledExportLeavesNoFile_data()
    {
        QTest::addColumn<bool>("workbook");
        QTest::newRow("csv") << false;
        QTest::newRow("xlsx") << true;
    }

    // Cancels while the export is running and checks that nothing stays in the folder. The
    // schedule has to be long, or the export could be over before the cancel arrives.
    void cancelledExportLeavesNoFile()
    {
        QFETCH(bool, workbook);
        QTemporaryDir dir;
        ScheduleWindow w(million(), kItalian);
        const char *progressName = workbook ? "xlsxProgress" : "csvProgress";
        // The timer is set before the export blocks this function. It fires the first time the
        // export lets events through, and by then the progress dialog must exist under this name.
        // If it does not, nothing is cancelled and the status check below fails.
        QTimer::singleShot(0, &w, [&w, progressName] {
            if (auto *progress = w.findChild<QProgressDialog *>(progressName))
                progress->cancel();
        });
        const QString path = dir.filePath(workbook ? "piano.xlsx" : "piano.csv");
        QCOMPARE(workbook ? w.exportXlsx(path) : w.exportCsv(path), QString());
        // A cancelled export returns an empty string just as a finished one does, so lastExport()
        // is what tells them apart.
        QCOMPARE(w.lastExport(), ExportStatus::Cancelled);
        // Hidden files are listed as well, so a temporary file with a leading dot would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The workbook is written with the status naming it, and a place that
    // cannot take it is told.
    void exportWritesTheWorkbook()
    {
        QTemporaryDir dir;
        ScheduleWindow w(workedExample(), kItalian);
        const QString path = dir.filePath("piano.xlsx");
        w.setSubtotals(true);
        QCOMPARE(w.exportXlsx(path), QString());
        QCOMPARE(w.lastExport(), ExportStatus::Written);
        QCOMPARE(w.statusText(), QString("Foglio di calcolo salvato in «%1».").arg(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An .xlsx workbook is a zip archive, and those begin with the letters PK. The cells
        // inside are not looked at here.
        QCOMPARE(f.read(2), QByteArray("PK"));
        QCOMPARE(w.exportXlsx(dir.filePath("nessuna/piano.xlsx")),
                 "Il file «" + dir.filePath("nessuna/piano.xlsx") + "» non è stato scritto: la cartella non esiste.");
    }

    // The locale changes how the amounts are written, not the language: the titles and headers
    // looked for in the test are Italian in both cases.
    void pdfReadsBackAsVectorTextOnEveryPage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("capital");
        QTest::newRow("it_IT") << "it_IT"
                               << "100.000,00";
        QTest::newRow("en_US") << "en_US"
                               << "100,000.00";
    }

    // Writes the PDF of a 360-period loan and reads it back with four tools: its properties, its
    // fonts, its images and the text of single pages.
    void pdfReadsBackAsVectorTextOnEveryPage()
    {
        for (const char *tool : {"pdftotext", "pdffonts", "pdfimages", "pdfinfo"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP("poppler-utils is not installed");
        QFETCH(QString, locale);
        QFETCH(QString, capital);
        const QLocale l(locale);
        // The amounts are written with a decimal point, so they are read with en_US separators
        // whatever locale the case is about. The locale under test is given to the export alone.
        const Schedule s = Schedule::build(LoanTerms{ScheduleKind::TermGiven, CalcValue("599.55"), CalcValue("100000"),
                                                     CalcValue("6"), CalcValue("12"), CalcValue("30"), "Form16"},
                                           Numbers(gui::separatorsOf(QLocale("en_US"))));
        QTemporaryDir dir;
        const QString path = dir.filePath("piano.pdf");
        QCOMPARE(gui::exportSchedulePdf(s, path, l), QString());

        const QString info = poppler("pdfinfo", {path});
        QVERIFY2(info.contains(QRegularExpression("Title: +PIANO DI AMMORTAMENTO\n")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Creator: +Velmora\n")), qPrintable(info));
        // pdfinfo gives the size in points, 72 to the inch, and may print decimals, which the
        // pattern lets through. It pads its labels with a varying number of spaces, hence the "
        // +".
        QVERIFY2(info.contains(QRegularExpression("Page size: +595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)")),
                 qPrintable(info));
        const QRegularExpressionMatch pages = QRegularExpression("Pages: +(\\d+)\n").match(info);
        QVERIFY(pages.hasMatch());
        const int n = pages.captured(1).toInt();
        // With at least 3 pages, the first, the second and the last, which are examined below, are
        // three different pages.
        QVERIFY2(n >= 3, qPrintable(info));

        // pdffonts prints two heading lines before the fonts; mid(2) drops them. An empty list
        // would mean that the page has no text a reader could select.
        const QStringList fonts = poppler("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY2(!fonts.isEmpty(), "no fonts: the text is not text");
        for (const QString &font : fonts) {
            const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
            // The column is counted from the end because a font type such as "CID TrueType"
            // contains a space and shifts the columns counted from the start. The last five are
            // embedded, subset, unicode, object number and generation, so the fifth from the end
            // says whether the font is embedded.
            QVERIFY2(columns.size() >= 5 && columns[columns.size() - 5] == "yes", qPrintable("not embedded: " + font));
        }
        // After its two heading lines the list must be empty: the document holds no bitmap, so the
        // pages are drawn as text and lines.
        QCOMPARE(poppler("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts).mid(2), QStringList());

        // Takes the text of page k alone: the same number is both first and last page, and "-"
        // sends the text to standard output. With -layout the cells of a table row stay on one
        // line, which the patterns below count on.
        const auto page = [&](int k) {
            return poppler("pdftotext", {"-layout", "-f", QString::number(k), "-l", QString::number(k), path, "-"});
        };
        const QString first = page(1);
        for (const QString &word : {QString("PIANO DI AMMORTAMENTO"), QString("TAN (tasso annuo nominale)"), capital,
                                    QString("ULTIMO PAGAMENTO DI UN PRESTITO"), QString("Pagina 1 di %1").arg(n)})
            QVERIFY2(first.contains(word), qPrintable("«" + word + "» is missing from page 1:\n" + first));
        const QRegularExpression header("N\\. rata +Rata +Quota capitale +Quota interessi +Debito residuo");
        // Serves to write amounts in the locale under test, so the expected text and the document
        // share one way of formatting.
        const gui::ScheduleModel model(s, gui::separatorsOf(l));
        for (int k : {1, 2, n}) {
            const QString t = page(k);
            QVERIFY2(t.contains(header), qPrintable(QString("no header on page %1:\n").arg(k) + t));
            QVERIFY2(t.contains(QString("Pagina %1 di %2").arg(k).arg(n)), qPrintable(t));
        }
        // The last row, with its numbers in the locale's format, ends the last page.
        const ScheduleRow last = s.row(360);
        // The amounts are escaped because the point in a text such as "1.234,50" would match any
        // character in a pattern. The " +" between them takes up whatever space the layout left.
        // Row 360 is 30 years of 12 periods.
        const QString lastRow = QString("360 +%1 +%2 +%3 +%4")
                                    .arg(QRegularExpression::escape(model.amountText(last.instalment)),
                                         QRegularExpression::escape(model.amountText(last.principal)),
                                         QRegularExpression::escape(model.amountText(last.interest)),
                                         QRegularExpression::escape(model.amountText(last.balance)));
        QVERIFY2(page(n).contains(QRegularExpression(lastRow)), qPrintable(lastRow + "\n" + page(n)));
        QCOMPARE(model.amountText(last.balance), locale == "it_IT" ? QString("0,00") : QString("0.00"));
    }

    // The PDF carries what the window shows beyond the rows: the extra
    // repayments as listed, each year's subtotal line when shown, and the
    // chart (drawn as shapes and text, with its axes' titles).
    void pdfHasTheExtraRepaymentsSubtotalsAndChart_data()
    {
        QTest::addColumn<bool>("subtotals");
        QTest::newRow("with subtotals") << true;
        QTest::newRow("without subtotals") << false;
    }
    void pdfHasTheExtraRepaymentsSubtotalsAndChart()
    {
        for (const char *tool : {"pdftotext", "pdfimages"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP("poppler-utils is not installed");
        QFETCH(bool, subtotals);
        ScheduleWindow w(mortgage(), kItalian);
        // The mode decides what the repayment changes. The first one, after period 12, lowers the
        // later instalments; the second, after period 60, ends the loan sooner, so the number of
        // years is read from the schedule further down.
        QCOMPARE(w.addExtraRepayment(12, "5000", ExtraMode::LowerInstalment), QString());
        QCOMPARE(w.addExtraRepayment(60, "10000", ExtraMode::ShorterTerm), QString());
        w.setSubtotals(subtotals);
        QTemporaryDir dir;
        const QString path = dir.filePath("piano.pdf");
        QCOMPARE(w.exportPdf(path), QString());
        // Words and figures as pdftotext joins them, spaces squeezed.
        const auto squeezed = [](QString t) { return t.replace(QRegularExpression("\\s+"), " "); };
        // The list of repayments and the chart are looked for on page 1, the subtotals in the
        // whole document.
        const QString first = squeezed(poppler("pdftotext", {"-layout", "-f", "1", "-l", "1", path, "-"}));
        const QString all = squeezed(poppler("pdftotext", {"-layout", path, "-"}));

        QVERIFY2(first.contains(message(messages::kExtraListTitle)), qPrintable(first));
        const auto *list = w.findChild<QListWidget *>("extras");
        QCOMPARE(list->count(), 2);
        for (int k = 0; k < list->count(); ++k)
            QVERIFY2(first.contains(squeezed(list->item(k)->text())), qPrintable(list->item(k)->text() + "\n" + first));

        // The titles are the ones for thousands, since a loan of 100.000 has axis ticks that are
        // whole thousands.
        for (std::string_view title : {messages::kChartDebtAxisThousands, messages::kChartBarsAxisThousands})
            QVERIFY2(first.contains(message(title)), qPrintable(message(title) + " missing:\n" + first));
        QCOMPARE(poppler("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts).mid(2), QStringList());

        // Each subtotal line with the window's own figures; none without them.
        QCOMPARE(all.contains("Totale anno"), subtotals);
        if (subtotals) {
            const int years = static_cast<int>(w.schedule().yearCount());
            for (int line = 0; line < w.model()->rowCount(); ++line) {
                // A subtotal line has no period of its own, and the model gives 0 for it; the
                // lines of real periods are passed over.
                if (w.model()->periodOf(line) != 0)
                    continue;
                QStringList cells;
                for (int c = 0; c < gui::ScheduleModel::ColumnCount; ++c)
                    cells << cell(w, line, c);
                // Joining the cells with one space gives the form the squeezed text has, so a
                // whole line is compared and not single figures.
                QVERIFY2(all.contains(cells.join(' ')), qPrintable(cells.join(' ')));
            }
            // The space after the year keeps "Totale anno 2" from being found inside "Totale anno
            // 25".
            QVERIFY(all.contains(QString("Totale anno %1 ").arg(years)));
        }
    }

    void impossiblePdfPathLeavesTheFileThere_data()
    {
        QTest::addColumn<QString>("where"); // relative to a folder holding old.pdf
        QTest::addColumn<QString>("expected");
        // The reason after "Il file «…» non è stato scritto: ".
        QTest::newRow("missing folder") << "nessuna/piano.pdf" << message(messages::kFileNoFolder);
        QTest::newRow("through a file") << "old.pdf/piano.pdf" << message(messages::kFileThroughAFile);
        QTest::newRow("a folder") << "cartella" << message(messages::kFileIsFolder);
        QTest::newRow("full disk") << "full/old.pdf" << message(messages::kFileNoSpace);
    }

    // Tries to write where it cannot be done, then checks four things: the message, the status,
    // the bytes of the file that was there and the list of files in its folder.
    void impossiblePdfPathLeavesTheFileThere()
    {
        QFETCH(QString, where);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("cartella"));
        const QByteArray old = "%PDF-1.4 the user's own file\n";
        bool mounted = false;
        if (where.startsWith("full/")) {
            // A small file system holding the old file, then filled (root only).
            const QString full = dir.filePath("full");
            // The conditions are tried in order, so mount is run only as root and once the folder
            // exists. Without root the case is skipped, not failed.
            if (geteuid() != 0 || !QDir().mkpath(full) ||
                !run("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", full}))
                QSKIP("filling a disk needs root and tmpfs");
            mounted = true;
        }
        // In the full disk case the file that was there is the export's own target. In the other
        // cases it is old.pdf, which lies beside the target or, in "through a file", stands where
        // a folder would have to be.
        const QString existing = where.startsWith("full/") ? dir.filePath(where) : dir.filePath("old.pdf");
        {
            // The block closes the file, which writes it out before the disk is filled and before
            // the export looks at it.
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        if (mounted) {
            // Fill the rest; the last write stops at the end of the space.
            QFile filler(dir.filePath("full/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // Writes blocks of 4.096 bytes until one is cut short or cannot be flushed. A file
            // system of 64k holds 16 of them at most, so the loop soon ends.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        const QString folder = QFileInfo(existing).absolutePath();
        // Taken after the old file and the filler are in place, so the only thing that could
        // change the list is the export.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);
        ScheduleWindow w(mortgage(), kItalian);
        const QString failure = w.exportPdf(dir.filePath(where));
        // Read now, because in the full disk case the file goes away with the file system when it
        // is unmounted.
        const QByteArray after = contents(existing);
        // No temporary file is left behind beside it.
        const QStringList afterEntries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);
        // Comes before the checks because a failing QCOMPARE leaves the function at once. The file
        // system would then stay mounted, and the temporary folder could not be removed.
        if (mounted)
            run("umount", {dir.filePath("full")});
        QCOMPARE(failure, message(messages::kFileFailedBefore) + dir.filePath(where) +
                              message(messages::kFileFailedAfter) + expected);
        QCOMPARE(w.lastExport(), ExportStatus::Failed);
        QCOMPARE(after, old);
        QCOMPARE(afterEntries, before);
    }

    // Cancelling must spare a file that already has the chosen name: it keeps its content, and no
    // second file appears beside it. As with the other exports, the timer cancels once the export
    // lets events run.
    void cancelledPdfLeavesTheFileAsItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("piano.pdf");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        ScheduleWindow w(million(), kItalian);
        QTimer::singleShot(0, &w, [&w] {
            if (auto *progress = w.findChild<QProgressDialog *>("pdfProgress"))
                progress->cancel();
        });
        QCOMPARE(w.exportPdf(path), QString());
        QCOMPARE(w.lastExport(), ExportStatus::Cancelled);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"piano.pdf"});
        QCOMPARE(contents(path), QByteArray("old"));
    }

    // The extra-repayment dialog and the warning it gives for an amount it
    // cannot read have the program's look: a frame that offers closing only.
    void theExtraRepaymentDialogAndItsWarningHaveTheProgramsLook()
    {
        ScheduleWindow w(workedExample(), kItalian);
        // Either hint will do, as long as the frame has no button to maximize or minimize.
        const auto programsLook = [](const QWidget *dialog) {
            const Qt::WindowFlags flags = dialog->windowFlags();
            return (flags & (Qt::CustomizeWindowHint | Qt::FramelessWindowHint)) &&
                   !(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
        };
        QStringList seen;
        QTimer poll;
        // The click further down does not return while the dialog is open, so this timer does the
        // user's part from inside the dialog's own event loop. The steps follow from what is open
        // and what was noted: note the dialog and type a bad amount, note and close the warning,
        // then close the dialog.
        connect(&poll, &QTimer::timeout, &w, [&] {
            auto *dialog = w.findChild<QDialog *>("extraDialog");
            if (!dialog || !dialog->isVisible())
                return;
            if (auto *box = dialog->findChild<QMessageBox *>(); box && box->isVisible()) {
                // The bool is written as a number, so "warning 1" says that the box has the look
                // and "warning 0" that it does not.
                seen << QStringLiteral("warning %1").arg(programsLook(box));
                box->done(QMessageBox::Ok);
            } else if (seen.isEmpty()) {
                seen << QStringLiteral("dialog %1").arg(programsLook(dialog));
                // "mille" is a word, not a number, so OK has to bring up the warning.
                dialog->findChild<QLineEdit *>("amount")->setText(QStringLiteral("mille"));
                // Outside this timer's call: the warning's own loop must see
                // the timer again.
                QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
                QTimer::singleShot(0, ok, &QPushButton::click);
            } else if (!dialog->findChild<QMessageBox *>()) {
                dialog->reject();
            }
        });
        poll.start(20);
        // Blocks until the timer has closed the dialog. The checks after it then see the complete
        // list of what was open.
        w.findChild<QPushButton *>("extra")->click();
        QCOMPARE(seen, (QStringList{"dialog 1", "warning 1"}));
        QVERIFY(w.schedule().extras().empty());
    }

    void longScheduleAsksBeforeTheFileOrPrintDialog()
    {
        ScheduleWindow w(million(), kItalian);
        // The "&" marks the letter that works with Alt.
        QCOMPARE(w.findChild<QPushButton *>("exportPdf")->text(), QString("Esporta &PDF…"));
        QCOMPARE(w.findChild<QPushButton *>("print")->text(), QString("&Stampa…"));
        QString asked;
        bool otherDialog = false;
        // Says "No" to the question; anything opened after it is closed and noted.
        QTimer poll;
        // The export and the print call both block in a modal dialog, so the answers come from
        // this timer. It notes the question's text and whether another dialog was opened.
        connect(&poll, &QTimer::timeout, &w, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (modal->objectName() == "longScheduleQuestion") {
                asked = qobject_cast<QMessageBox *>(modal)->text();
                QCOMPARE(qobject_cast<QMessageBox *>(modal)->button(QMessageBox::No)->text(), QString("No"));
                QCOMPARE(qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->text(), QString("Sì"));
                answer(QMessageBox::No);
            } else {
                otherDialog = true;
                modal->close();
            }
        });
        poll.start(50);
        // With "No" as the answer the call must end there: the question was asked, and no file
        // dialog followed.
        w.exportPdfWithDialog();
        QVERIFY2(asked.startsWith("Il piano ha 1.000.000 rate: il documento avrà circa "), qPrintable(asked));
        QVERIFY(!otherDialog);
        // Emptied so that the check after printing proves a second question and does not find the
        // text of the first.
        asked.clear();
        QVERIFY(!gui::printSchedule(&w, w.schedule(), kItalian));
        QVERIFY(!asked.isEmpty());
        QVERIFY(!otherDialog);

        // A short schedule goes straight to the print dialog.
        QVERIFY(!gui::printSchedule(&w, workedExample(), kItalian));
        // The print dialog was opened without the question and closed by the timer, which is also
        // why printSchedule gave false.
        QVERIFY(otherDialog);
    }

    void printOnDefaultWithoutAPrinterSaysSo()
    {
        // No print server is reachable in the tests (CUPS_SERVER points nowhere).
        ScheduleWindow w(workedExample(), kItalian);
        const std::optional<gui::PrintResult> r = w.printOnDefault();
        // The result is optional, so it has to be checked before it is read. The reason is then
        // expected both in the result and in the window's status line.
        QVERIFY(r);
        QCOMPARE(r->status, gui::PrintStatus::NoPrinter);
        QCOMPARE(r->message, message(messages::kNoDefaultPrinter));
        QCOMPARE(w.statusText(), r->message);
    }

    // "Copia" and Ctrl+C copy the selected periods (subtotal lines left out),
    // or every period when none is selected, and say how many.
    void copyPutsThePeriodsOnTheClipboard_data()
    {
        // The copied text has the six columns of the CSV file, but with tabs between them, a plain
        // line feed at the end and no byte order mark.
        const QString header = "N. rata\tRata\tQuota capitale\tQuota interessi\tRimborso anticipato\tDebito residuo\n";
        const QString row1 = "1\t3672,09\t3172,09\t500,00\t0,00\t6827,91\n";
        const QString all = header + row1 + "2\t3672,09\t3330,69\t341,40\t0,00\t3497,22\n" +
                            "3\t3672,08\t3497,22\t174,86\t0,00\t0,00\n";
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("status");
        QTest::newRow("a period and a subtotal, button")
            << "0,1"
            << "button" << header + row1 << "1 rata copiata negli appunti.";
        QTest::newRow("a period and a subtotal, Ctrl+C")
            << "0,1"
            << "ctrl+c" << header + row1 << "1 rata copiata negli appunti.";
        QTest::newRow("nothing, button") << ""
                                         << "button" << all << "3 rate copiate negli appunti.";
        QTest::newRow("nothing, Ctrl+C") << ""
                                         << "ctrl+c" << all << "3 rate copiate negli appunti.";
        QTest::newRow("Ctrl+A, then Ctrl+C") << "all"
                                             << "ctrl+c" << all << "3 rate copiate negli appunti.";
    }
    void copyPutsThePeriodsOnTheClipboard()
    {
        QFETCH(QString, select);
        QFETCH(QString, how);
        QFETCH(QString, expected);
        QFETCH(QString, status);
        // Each case starts from a known text, so a copy that did nothing could not pass with what
        // the case before it had left.
        QApplication::clipboard()->setText("before");
        ScheduleWindow w(workedExample(), kItalian);
        w.setSubtotals(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Ctrl+A and Ctrl+C go to the table, so it takes the focus first. The selection is cleared
        // after that, so the "nothing" cases really begin without one.
        w.table()->setFocus();
        w.table()->clearSelection();
        if (select == "all") {
            QTest::keyClick(w.table(), Qt::Key_A, Qt::ControlModifier);
        } else {
            // An empty string splits into no lines and selects nothing. With the Rows flag,
            // selecting column 0 takes the whole line, and Select adds to what is already
            // selected.
            for (const QString &line : select.split(u',', Qt::SkipEmptyParts))
                w.table()->selectionModel()->select(w.model()->index(line.toInt(), 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        if (how == "button")
            w.findChild<QPushButton *>("copy")->click();
        else
            QTest::keyClick(w.table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        QCOMPARE(w.statusText(), status);
    }

    // Keyboard only: Tab leaves the table and reaches every button, each of
    // which has its Alt+letter; a screen reader hears of a window with a named
    // table.
    void tabLeavesTheTableAndReachesEveryButton()
    {
        ScheduleWindow w(workedExample(), kItalian);
        w.show();
        // Waits for the window to be active, not merely on screen, because keyboard focus needs an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.table()->setFocus();
        QSet<QString> reached;
        // Thirty steps are more than the nine names looked for, so the focus goes round and comes
        // back to the table where it began.
        for (int k = 0; k < 30; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        for (const char *name :
             {"exportCsv", "exportXlsx", "exportPdf", "print", "copy", "extra", "subtotals", "close", "table"})
            QVERIFY2(reached.contains(name), name);
        // Buttons without text are passed over, since they have no letter to mark; the corner
        // button of a table view is one of them.
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
            if (!b->text().isEmpty())
                QVERIFY2(b->text().contains(u'&'), qPrintable(b->text()));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&w);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QString("PIANO DI AMMORTAMENTO"));
        QCOMPARE(QAccessible::queryAccessibleInterface(w.table())->text(QAccessible::Name),
                 QString("Rate del piano di ammortamento"));
    }

    void extraRepaymentsChangeTheScheduleAndCanBeRemoved()
    {
        ScheduleWindow w(build(ScheduleKind::TermGiven, "599,55", "100000", "6", "12", "30"), kItalian);
        QCOMPARE(w.addExtraRepayment(60, "10.000", ExtraMode::LowerInstalment), QString());
        QCOMPARE(w.schedule().rowCount(), 360);
        // Row 60 is period 61, the first after the repayment. The debt is 10.000 lower with 300
        // periods still to go, so the instalment drops from 599,55 to 535,12 and the plan keeps
        // its 360 rows.
        QCOMPARE(cell(w, 60, 1), QString("535,12"));
        QCOMPARE(summaryValue(w, "interestSaved"), QString("9.329,31"));
        QCOMPARE(summaryValue(w, "extraPaid"), QString("10.000,00"));

        // Zero is refused with a message, and the repayment added before it stays as it was.
        QCOMPARE(w.addExtraRepayment(100, "0", ExtraMode::ShorterTerm),
                 QString::fromUtf8(messages::kExtraNotPositive.data(), messages::kExtraNotPositive.size()));
        QCOMPARE(w.schedule().extras().size(), std::size_t(1));

        QCOMPARE(w.addExtraRepayment(120, "5000", ExtraMode::ShorterTerm), QString());
        QCOMPARE(w.schedule().extras().size(), std::size_t(2));
        QVERIFY(w.schedule().rowCount() < 360);
        // The second repayment is removed first. Removing number 0 first would shift the other one
        // down, and number 1 would no longer exist.
        w.removeExtraRepayment(1);
        w.removeExtraRepayment(0);
        QCOMPARE(w.schedule().rowCount(), 360);
        QCOMPARE(summaryValue(w, "interestSaved"), QString("<none>"));
        // Back to the plan without repayments: period 360 pays 599,97, a little more than the
        // usual 599,55, to settle what rounding left.
        QCOMPARE(cell(w, 359, 1), QString("599,97"));
    }

    // The chart's axes: round ticks in the user's format (amounts in
    // thousands of euros where every tick is a whole thousand), titled, and
    // the chart told to a screen reader.
    void chartAxesHaveRoundTicksAndTitles_data()
    {
        QTest::addColumn<QString>("instalment");
        QTest::addColumn<QString>("capital");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QStringList>("yearTicks");
        QTest::addColumn<QString>("debtTitle");
        QTest::addColumn<QStringList>("debtTicks");
        QTest::addColumn<QString>("barsTitle");
        QTest::newRow("360 periods") << "599,55"
                                     << "100000"
                                     << "30" << QStringList{"0", "100", "200", "300"} << "Debito (k€)"
                                     << QStringList{"0", "50", "100"} << "Per anno (k€)";
        QTest::newRow("1 year of 12 periods") << "8.606,64"
                                              << "100000"
                                              << "1" << QStringList{"0", "2", "4", "6", "8", "10", "12"}
                                              << "Debito (k€)" << QStringList{"0", "50", "100"} << "Per anno (k€)";
        // The tick at 500 is not a whole thousand, so the axis stays in euros. With 100.000 the
        // ticks are 0, 50.000 and 100.000, and the labels 0, 50 and 100 in k€.
        QTest::newRow("a small loan, in euros") << "77,46"
                                                << "900"
                                                << "1" << QStringList{"0", "2", "4", "6", "8", "10", "12"}
                                                << "Debito (€)" << QStringList{"0", "500", "1.000"} << "Per anno (€)";
    }
    void chartAxesHaveRoundTicksAndTitles()
    {
        QFETCH(QString, instalment);
        QFETCH(QString, capital);
        QFETCH(QString, years);
        QFETCH(QStringList, yearTicks);
        QFETCH(QString, debtTitle);
        QFETCH(QStringList, debtTicks);
        QFETCH(QString, barsTitle);
        // build() takes plain char pointers, so the converted bytes need variables that outlive
        // the call.
        const QByteArray r = instalment.toUtf8(), c = capital.toUtf8(), a = years.toUtf8();
        ScheduleWindow w(build(ScheduleKind::TermGiven, r.constData(), c.constData(), "6", "12", a.constData()),
                         kItalian);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The chart comes after the table has painted, and the view may exist before its series
        // do; both are waited for.
        QTRY_VERIFY(w.findChild<QChartView *>("chart") &&
                    !w.findChild<QChartView *>("chart")->chart()->series().isEmpty());
        QChart *chart = w.findChild<QChartView *>("chart")->chart();
        // The tick labels are those of a category axis. For another kind of axis, or none, the
        // list holds a text that no expected list has, so the comparison fails and shows why.
        const auto labels = [](QAbstractAxis *axis) {
            auto *a = qobject_cast<QCategoryAxis *>(axis);
            return a ? a->categoriesLabels() : QStringList{"<not a category axis>"};
        };
        // Axes are looked up through their series, because the line and the bars each have a
        // vertical axis: series 0 leads to the debt, series 1 to the yearly amounts.
        QCOMPARE(labels(chart->axes(Qt::Horizontal, chart->series()[0]).front()), yearTicks);
        QAbstractAxis *debt = chart->axes(Qt::Vertical, chart->series()[0]).front();
        QCOMPARE(debt->titleText(), debtTitle);
        QCOMPARE(labels(debt), debtTicks);
        QAbstractAxis *bars = chart->axes(Qt::Vertical, chart->series()[1]).front();
        QCOMPARE(bars->titleText(), barsTitle);
        // Lets through whole numbers with a point between thousands, such as "500" or "1.000";
        // "1000" and "0,5" do not match.
        for (const QString &label : labels(bars))
            QVERIFY2(QRegularExpression("^[0-9]{1,3}(\\.[0-9]{3})*$").match(label).hasMatch(), qPrintable(label));
        auto *view = w.findChild<QChartView *>("chart");
        QCOMPARE(view->accessibleName(), QString("Grafico del piano di ammortamento"));
        QVERIFY(view->accessibleDescription().startsWith("La linea mostra il debito residuo, da " +
                                                         QString(capital == "900" ? "900,00" : "100.000,00") +
                                                         " a 0,00"));
    }

    // "Dopo la rata n." is taken as typed or refused with a message: never
    // cut to fit.
    void extraPeriodIsCheckedNeverCut_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("failure");
        // The last period allowed is 359 out of 360, because after the last one there is no debt
        // left to repay.
        const QString beyond = "«%1» non è un numero di rata valido: scrivi un numero intero da 1 a 359.";
        QTest::newRow("beyond the plan") << "2000" << beyond.arg("2000");
        QTest::newRow("not a number") << "12a" << beyond.arg("12a");
        QTest::newRow("empty") << "" << beyond.arg("");
        QTest::newRow("zero") << "0" << beyond.arg("0");
        // Must not be taken as period 1: a text that is only partly a whole number is refused, as
        // "12a" is.
        QTest::newRow("a fraction") << "1,5" << beyond.arg("1,5");
        QTest::newRow("the last possible") << "359"
                                           << "";
    }
    void extraPeriodIsCheckedNeverCut()
    {
        QFETCH(QString, typed);
        QFETCH(QString, failure);
        ScheduleWindow w(build(ScheduleKind::TermGiven, "599,55", "100000", "6", "12", "30"), kItalian);
        // The period is passed as typed here, where other tests pass a number, so it is this text
        // that gets checked.
        QCOMPARE(w.addExtraRepayment(typed, "100", ExtraMode::ShorterTerm), failure);
        QCOMPARE(w.schedule().extras().size(), std::size_t(failure.isEmpty() ? 1 : 0));
        if (failure.isEmpty())
            QCOMPARE(w.schedule().extras().front().afterPeriod, typed.toLongLong());
    }

    // The list says what each extra repayment did: the amount applied when
    // more was asked than the debt, the new instalment of "riduci la rata",
    // which the summary shows as well.
    void extraRepaymentsSayWhatWasApplied()
    {
        ScheduleWindow w(build(ScheduleKind::TermGiven, "599,55", "100000", "6", "12", "30"), kItalian);
        QCOMPARE(w.addExtraRepayment(60, "10.000", ExtraMode::LowerInstalment), QString());
        QCOMPARE(summaryValue(w, "newInstalment"), QString("535,12"));
        auto *list = w.findChild<QListWidget *>("extras");
        QCOMPARE(list->item(0)->text(), QString("Dopo la rata 60: 10.000,00 (riduci la rata), nuova rata 535,12"));
        // Period 357 is row 356. Three instalments of about 535 remain, so the debt is well below
        // the 5000 asked for in the next step, and that smaller debt is what gets applied.
        const QString debtLeft = cell(w, 356, 4); // after period 357
        QCOMPARE(w.addExtraRepayment(357, "5000", ExtraMode::ShorterTerm), QString());
        QCOMPARE(list->item(1)->text(), QString("Dopo la rata 357: chiesti 5000, applicati %1 (il debito residuo, che "
                                                "si estingue)")
                                            .arg(debtLeft));
    }

    // Asked again, the program gives its one schedule window the new
    // schedule: it must then show it as a new window would.
    void anotherScheduleReplacesEverythingTheWindowShowed()
    {
        ScheduleWindow w(build(ScheduleKind::TermGiven, "599,55", "100000", "6", "12", "30"), kItalian);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.addExtraRepayment(60, "10.000", ExtraMode::LowerInstalment), QString());
        // Leaves the table at the end of 360 rows, so the new schedule of 3 has to do with a
        // scroll position far beyond its end.
        w.table()->scrollToBottom();
        w.setSchedule(workedExample());
        QVERIFY(w.schedule().extras().empty());
        QCOMPARE(w.model()->rowCount(), 3);
        QCOMPARE(summaryValue(w, "capital"), QString("10.000,00"));
        QCOMPARE(summaryValue(w, "extraPaid"), QString("<none>"));
        QCOMPARE(cell(w, 2, 4), QString("0,00"));
        QCOMPARE(w.findChild<QListWidget *>("extras")->count(), 0);
        // Asks whether the list would be seen with the window open. With no repayments it has to
        // be hidden, not just empty.
        QVERIFY(!w.findChild<QListWidget *>("extras")->isVisibleTo(&w));
        // The chart follows, with a bar for each of the 3 years (read anew each
        // time: every schedule gets a chart of its own).
        QTRY_COMPARE(chartBars(w), 3);
    }

    // A window kept hidden between two loans never shows the first one's
    // chart over the second one's table.
    void aHiddenWindowGivenAnotherLoanShowsNoChartOfTheOldOne()
    {
        ScheduleWindow w(mortgage(), kItalian);
        // The new loan has 3 bars and the mortgage 30. A chart that could be seen with any other
        // count, or with no bars yet (-1), counts as the old one. isVisibleTo() leaves out whether
        // the window itself is shown, so the check also works while it is hidden.
        const auto oldChartShown = [&] {
            const auto *view = w.findChild<QChartView *>("chart");
            return view && view->isVisibleTo(&w) && chartBars(w) != 3;
        };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(chartBars(w), 30);
        w.hide();
        w.setSchedule(workedExample());
        // Checked while the window is hidden and again right after it is shown, because the new
        // chart is drawn later and the old one must not fill the gap.
        QVERIFY(!oldChartShown());
        w.show();
        QVERIFY(!oldChartShown());
        QTRY_COMPARE(chartBars(w), 3);
        QVERIFY(w.findChild<QChartView *>("chart")->isVisibleTo(&w));
    }

    void growingDebtIsShown()
    {
        // A month's interest on 100.000 at 6% is 500, and the instalment pays 100 of it. After the
        // first period the debt is 100.400, more than at the start.
        ScheduleWindow w(build(ScheduleKind::TermGiven, "100", "100000", "6", "12", "1"), kItalian);
        QVERIFY(!w.findChild<QLabel *>("debtGrows")->isHidden());
    }
};

// Supplies main() with a QApplication, which the windows need. The .moc file below holds the code
// for the Q_OBJECT class and has to be included here, since the class is declared in a .cpp file.
QTEST_MAIN(ScheduleTest)
#include "schedule_test.moc"
