// SPDX-License-Identifier: GPL-3.0-or-later
// The cash-flow and the days-between-dates windows as a user drives them:
// flows typed in the table or pasted from a spreadsheet in the Italian
// format, a malformed cell refused with its row and column, every root with
// its sentence, a file that is not a CSV refused, the workbook written
// through the save dialog; each day count of two dates, a date plus months
// keeping the month's end, a malformed date refused, the counts copied and
// written as a PDF.
#include "messages/messages.h"
#include "qt/tools/days_window.h"
#include "qt/tools/flows_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <cmath>

using namespace velmora;
using velmora::gui::DaysWindow;
using velmora::gui::FlowsWindow;

namespace {

constexpr Separators kItalian{U',', U'.'};

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QStringList texts(const std::vector<std::string> &v)
{
    QStringList out;
    for (const std::string &s : v)
        out << QString::fromStdString(s);
    return out;
}

template <typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QString::fromLatin1(name));
}

// The window shown and active, as the user's is when they type in it.
void present(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// What a label shows, without its markup.
QString shown(QWidget &w, const char *name)
{
    QLabel *l = child<QLabel>(w, name);
    if (!l)
        return {};
    QTextDocument d;
    d.setHtml(l->text());
    return d.toPlainText();
}

// The cell editor the table has open on its current cell.
QLineEdit *openEditor(QTableView &table)
{
    return qobject_cast<QLineEdit *>(table.indexWidget(table.currentIndex()));
}

// Types text in an open cell editor and confirms it with Enter.
void typeInCell(QTableView &table, const QString &s)
{
    QLineEdit *editor = openEditor(table);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the cell and closes its editor on the next turn
    // of the event loop, as between two keys the user presses.
    QTRY_VERIFY(!openEditor(table));
}

void typeIn(QLineEdit *edit, const QString &s)
{
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, s);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Answers the next file dialog with path, as its Open or Save button does
// (looked for until it shows).
void answerFileDialog(const QString &path)
{
    auto *poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [poll, path] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                // Typed in its file name field, as the user would.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(path);
                QMetaObject::invokeMethod(dialog, "accept"); // a protected slot
                return;
            }
    });
    poll->start();
}

} // namespace

class CashToolsTest : public QObject {
    Q_OBJECT
private slots:
    // Amounts typed row by row ("Aggiungi" opens the new row's amount): the
    // figures follow, computed off the GUI thread, every root shown with the
    // sentence that says how many there are, or in words why there is none.
    void typedFlowsGiveEveryRoot_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QStringList>("roots");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("one root") << QStringList{"-10.000", "3.500", "7.600", "1.000"} << QStringList{"11,3321 %"}
                                  << text(messages::kFlowsOneRoot);
        QTest::newRow("two roots, one negative")
            << QStringList{"-50", "-100", "600", "300", "-100"} << QStringList{"-76,8895 %", "185,4418 %"}
            << text(messages::kFlowsSeveralRoots).replace(QStringLiteral("%1"), QStringLiteral("2"));
        QTest::newRow("two roots close together")
            << QStringList{"-100", "230", "-132"} << QStringList{"10,0000 %", "20,0000 %"}
            << text(messages::kFlowsSeveralRoots).replace(QStringLiteral("%1"), QStringLiteral("2"));
        QTest::newRow("no sign change") << QStringList{"100", "200,50"} << QStringList{}
                                        << text(messages::kFlowsNoSignChange);
    }
    void typedFlowsGiveEveryRoot()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, roots);
        QFETCH(QString, sentence);
        FlowsWindow w(kItalian);
        present(w);
        auto *table = child<QTableView>(w, "flowsTable");
        QVERIFY(table);
        for (const QString &amount : amounts) {
            QTest::mouseClick(child<QPushButton>(w, "add"), Qt::LeftButton);
            typeInCell(*table, amount);
        }
        QCOMPARE(table->model()->rowCount(), amounts.size());
        QTRY_VERIFY(!w.computing());
        QCOMPARE(texts(w.figures().irr), roots);
        QVERIFY2(shown(w, "results").contains(sentence), qPrintable(shown(w, "results")));
        QVERIFY(w.refusal().isEmpty());
    }

    // A column copied from a spreadsheet and pasted with Ctrl+V: amounts in
    // the Italian format, periods or dates written either way, notes; a
    // cell that cannot be read refuses the whole paste, naming its row and
    // column, and leaves the table as it was.
    void pastedColumns_data()
    {
        QTest::addColumn<QString>("before"); // pasted first, into the empty table
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstAmount");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("amounts only") << QString() << QStringLiteral("-1.000,50\n1.100,55\n") << 2
                                      << QStringLiteral("-1.000,50") << QString();
        QTest::newRow("periods, amounts, notes")
            << QString() << QStringLiteral("0\t-10.000,00\tacquisto\n1\t3.500,00\taffitto\n2\t7.600,00\tvendita\n") << 3
            << QStringLiteral("-10.000,00") << QString();
        QTest::newRow("dates both ways") << QString() << QStringLiteral("25/12/2026\t-1.000,00\n2027-12-25\t1.100,00\n")
                                         << 2 << QStringLiteral("-1.000,00") << QString();
        // The rows of a text that cannot be read are the text's.
        QTest::newRow("malformed amount")
            << QString() << QStringLiteral("0\t-1.000,00\n1\t1.1x0,00\n") << 0 << QString()
            << text(messages::kFlowsPasteNotRead) + QString::fromStdString(messages::flowsAt(2, 2));
        QTest::newRow("malformed date") << QString() << QStringLiteral("31/02/2026\t-1.000,00\n") << 0 << QString()
                                        << text(messages::kFlowsPasteNotRead) +
                                               QString::fromStdString(messages::flowsAt(1, 1));
        // Rows that do not fit those of the table: the table's row is named.
        QTest::newRow("dates after periods")
            << QStringLiteral("0\t-1.000,00\n1\t500,00\n") << QStringLiteral("25/12/2026\t600,00\n") << 2
            << QStringLiteral("-1.000,00")
            << text(messages::kFlowsPasteNotDone) + QString::fromStdString(messages::flowsAt(3, 1));
    }
    void pastedColumns()
    {
        QFETCH(QString, before);
        QFETCH(QString, clipboard);
        QFETCH(int, rows);
        QFETCH(QString, firstAmount);
        QFETCH(QString, refusal);
        FlowsWindow w(kItalian);
        present(w);
        auto *table = child<QTableView>(w, "flowsTable");
        if (!before.isEmpty())
            w.paste(before);
        QApplication::clipboard()->setText(clipboard);
        table->setFocus();
        QTest::keySequence(table, QKeySequence::Paste);
        QCOMPARE(table->model()->rowCount(), rows);
        if (rows > 0)
            QCOMPARE(table->model()->index(0, 1).data().toString(), firstAmount);
        if (refusal.isEmpty())
            QVERIFY2(w.refusal().isEmpty(), qPrintable(w.refusal()));
        else
            QVERIFY2(w.refusal().startsWith(refusal), qPrintable(w.refusal()));
    }

    // The NPV profile follows the flows in the chart already shown: a mark at
    // each root of the flows as they are now, none left from before, and
    // the zero line under the whole profile.
    void profileFollowsTheFlows()
    {
        FlowsWindow w(kItalian);
        present(w);
        auto *view = w.findChild<QChartView *>(QStringLiteral("chart"));
        if (!view)
            QSKIP("the chart module is not found");
        auto *table = child<QTableView>(w, "flowsTable");
        w.paste(QStringLiteral("-100\n230\n-132\n"));
        QChart *chart = nullptr;
        const struct {
            QList<double> roots; // in per cent
        } steps[] = {{{10, 20}}, {{130}}, {{}}};
        for (const auto &step : steps) {
            QTRY_VERIFY(!w.computing());
            if (!chart)
                chart = view->chart();
            QCOMPARE(view->chart(), chart); // the same chart, updated
            const QList<QAbstractSeries *> series = chart->series();
            QCOMPARE(series.size(), 3);
            auto *line = qobject_cast<QLineSeries *>(series[0]);
            auto *zero = qobject_cast<QLineSeries *>(series[1]);
            auto *marks = qobject_cast<QScatterSeries *>(series[2]);
            QVERIFY(line && zero && marks);
            QList<double> shown;
            for (const QPointF &p : marks->points()) {
                QCOMPARE(p.y(), 0.0);
                shown.append(std::round(p.x() * 1e4) / 1e4);
            }
            QCOMPARE(shown, step.roots);
            QVERIFY(line->count() > 1);
            QCOMPARE(zero->points(), (QList<QPointF>{{line->at(0).x(), 0}, {line->at(line->count() - 1).x(), 0}}));
            // The last flow removed for the next step.
            table->setCurrentIndex(table->model()->index(table->model()->rowCount() - 1, 1));
            QTest::mouseClick(child<QPushButton>(w, "remove"), Qt::LeftButton);
        }
    }

    // A malformed cell typed in the table: the sentence names its row and
    // column, the cell keeps what it had, the figures are the old ones.
    void aMalformedCellIsRefused_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::newRow("amount") << 1 << QStringLiteral("12,345");
        QTest::newRow("date") << 0 << QStringLiteral("32/01/2026");
    }
    void aMalformedCellIsRefused()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        FlowsWindow w(kItalian);
        present(w);
        w.paste(QStringLiteral("01/01/2026\t-1.000,00\n01/01/2027\t1.100,00\n"));
        QTRY_VERIFY(!w.computing());
        const std::vector<std::string> before = w.figures().xirr;
        auto *table = child<QTableView>(w, "flowsTable");
        const QModelIndex cell = table->model()->index(1, column);
        const QString was = cell.data().toString();
        table->setCurrentIndex(cell);
        table->edit(cell);
        typeInCell(*table, typed);
        QVERIFY2(w.refusal().startsWith(QString::fromStdString(messages::flowsAt(2, column + 1))),
                 qPrintable(w.refusal()));
        QCOMPARE(cell.data().toString(), was);
        QTRY_VERIFY(!w.computing());
        QCOMPARE(w.figures().xirr, before);
    }

    // A note typed changes no figure: the figures shown stay and are the
    // series' own (nothing is computed again, which on 100 000 flows kept the
    // figures of an amount typed next waiting for a needless computation);
    // an amount typed then is valued.
    void aNoteKeepsTheFigures()
    {
        FlowsWindow w(kItalian);
        present(w);
        w.paste(QStringLiteral("0\t-1.000,00\tacquisto\n1\t1.100,00\n"));
        QTRY_VERIFY(!w.computing());
        QCOMPARE(texts(w.figures().irr), QStringList{QStringLiteral("10,0000 %")});
        auto *table = child<QTableView>(w, "flowsTable");
        // Committed as the cell's editor does, and looked at before the
        // event loop turns (a computation of two flows would be done by then).
        QVERIFY(table->model()->setData(table->model()->index(1, 2), QStringLiteral("vendita")));
        QCOMPARE(QString::fromStdString(w.sheet().flows()[1].note), QStringLiteral("vendita"));
        QVERIFY(!w.computing());
        QCOMPARE(texts(w.figures().irr), QStringList{QStringLiteral("10,0000 %")});
        const QModelIndex amount = table->model()->index(1, 1);
        table->setCurrentIndex(amount);
        table->edit(amount);
        typeInCell(*table, QStringLiteral("1.200,00"));
        QTRY_VERIFY(!w.computing());
        QCOMPARE(texts(w.figures().irr), QStringList{QStringLiteral("20,0000 %")});
    }

    // "Importa CSV…" on a file that is not a CSV: said, the table unchanged.
    void importRefusesWhatIsNotACsv()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("foto.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1a\n\xff\xfe\x00\x01", 12));
        f.close();
        FlowsWindow w(kItalian);
        present(w);
        w.paste(QStringLiteral("-1.000,00\n1.100,00\n"));
        answerFileDialog(path);
        QTest::mouseClick(child<QPushButton>(w, "import"), Qt::LeftButton);
        QVERIFY2(w.refusal().startsWith(text(messages::kFlowsCsvNotRead)), qPrintable(w.refusal()));
        QVERIFY2(w.refusal().contains(text(messages::kFlowsCsvNotText)), qPrintable(w.refusal()));
        QCOMPARE(child<QTableView>(w, "flowsTable")->model()->rowCount(), 2);
    }

    // "Esporta foglio di calcolo (.xlsx)…" writes the workbook where the save
    // dialog was told (a zip archive, as every .xlsx is).
    void workbookButtonWritesTheFile()
    {
        FlowsWindow w(kItalian);
        present(w);
        w.paste(QStringLiteral("-10.000,00\n3.500,00\n7.600,00\n1.000,00\n"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("flussi.xlsx"));
        answerFileDialog(path);
        QTest::mouseClick(child<QPushButton>(w, "xlsx"), Qt::LeftButton);
        QVERIFY2(w.refusal().isEmpty(), qPrintable(w.refusal()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(2), QByteArray("PK"));
    }

    // "Copia" puts every flow with its note and every figure on the
    // clipboard; "Esporta PDF…" writes the report of the same where the save
    // dialog was told.
    void flowsCopyAndPdf()
    {
        FlowsWindow w(kItalian);
        present(w);
        w.paste(QStringLiteral("01/01/2001\t-10.000,00\tacquisto\n01/02/2001\t2.000,00\tfebbraio\n"
                               "15/03/2001\t2.500,00\n12/05/2001\t5.000,00\n10/08/2001\t1.000,00\n"));
        typeIn(child<QLineEdit>(w, "rate"), QStringLiteral("6"));
        QTest::mouseClick(child<QPushButton>(w, "copy"), Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text();
        for (const QString &want :
             {QStringLiteral("01/02/2001\t2000,00\tfebbraio"), text(messages::kFlowsNpv) + QStringLiteral("\t-898,03"),
              text(messages::kFlowsXirr) + QStringLiteral("\t18,2843 %")})
            QVERIFY2(copied.contains(want), qPrintable(copied));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("flussi.pdf"));
        answerFileDialog(path);
        QTest::mouseClick(child<QPushButton>(w, "pdf"), Qt::LeftButton);
        QVERIFY2(w.refusal().isEmpty(), qPrintable(w.refusal()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(4), QByteArray("%PDF"));
    }

    // Two dates typed: every count between them.
    void everyDayCount_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("counts"); // actual, 30E/360, 30/360 US, act/360, act/365
        QTest::newRow("the notes' example") << QStringLiteral("03/06/2004") << QStringLiteral("2005-10-14")
                                            << QStringList{"498", "491", "491", "1,383333", "1,364384"};
        QTest::newRow("February of a leap year") << QStringLiteral("01/02/2024") << QStringLiteral("01/03/2024")
                                                 << QStringList{"29", "30", "30", "0,080556", "0,079452"};
        QTest::newRow("from the end of a leap February") << QStringLiteral("29/02/2024") << QStringLiteral("31/03/2024")
                                                         << QStringList{"31", "31", "30", "0,086111", "0,084932"};
        QTest::newRow("to a 31st, from before the 30th") << QStringLiteral("15/01/2025") << QStringLiteral("31/03/2025")
                                                         << QStringList{"75", "75", "76", "0,208333", "0,205479"};
        QTest::newRow("backwards") << QStringLiteral("01/03/2024") << QStringLiteral("01/02/2024")
                                   << QStringList{"-29", "-30", "-30", "-0,080556", "-0,079452"};
    }
    void everyDayCount()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, counts);
        DaysWindow w(kItalian);
        present(w);
        typeIn(child<QLineEdit>(w, "from"), from);
        typeIn(child<QLineEdit>(w, "to"), to);
        const QString results = shown(w, "results");
        const std::string_view names[] = {messages::kDaysActual, messages::kDays360European, messages::kDays360Us,
                                          messages::kDaysAct360, messages::kDaysAct365};
        for (int k = 0; k < 5; ++k) {
            const QString line = text(names[k]) + QLatin1Char('\t') + counts[k];
            QVERIFY2(results.contains(line) || results.contains(text(names[k]) + QLatin1Char('\n') + counts[k]) ||
                         results.contains(text(names[k]) + QLatin1Char(' ') + counts[k]),
                     qPrintable(text(names[k]) + QStringLiteral(" ") + counts[k] + QStringLiteral(" in ") + results));
        }
    }

    // A number of days or months added to the first date; a month's last day
    // stays the last day of the month reached.
    void aDatePlusDaysOrMonths_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("unit"); // 0 days, 1 months
        QTest::addColumn<QString>("added");
        QTest::newRow("31 January + 1 month, leap year") << "31/01/2024"
                                                         << "1" << 1 << "29/02/2024";
        QTest::newRow("30 April + 1 month: the end kept") << "30/04/2025"
                                                          << "1" << 1 << "31/05/2025";
        QTest::newRow("29 February + 12 months") << "29/02/2024"
                                                 << "12" << 1 << "28/02/2025";
        QTest::newRow("15 March - 1 month") << "15/03/2025"
                                            << "-1" << 1 << "15/02/2025";
        QTest::newRow("28 February + 1 day, leap year") << "28/02/2024"
                                                        << "1" << 0 << "29/02/2024";
        QTest::newRow("31 December + 1 day") << "31/12/2025"
                                             << "1" << 0 << "01/01/2026";
    }
    void aDatePlusDaysOrMonths()
    {
        QFETCH(QString, from);
        QFETCH(QString, count);
        QFETCH(int, unit);
        QFETCH(QString, added);
        DaysWindow w(kItalian);
        present(w);
        child<QComboBox>(w, "unit")->setCurrentIndex(unit);
        typeIn(child<QLineEdit>(w, "from"), from);
        typeIn(child<QLineEdit>(w, "count"), count);
        QVERIFY2(shown(w, "results").contains(added), qPrintable(shown(w, "results")));
        QCOMPARE(w.sheet().from().has_value(), true);
    }

    // "Copia" puts every count with the dates on the clipboard; "Esporta
    // PDF…" writes the same report where the save dialog was told.
    void daysCopyAndPdf()
    {
        DaysWindow w(kItalian);
        present(w);
        typeIn(child<QLineEdit>(w, "from"), QStringLiteral("03/06/2004"));
        typeIn(child<QLineEdit>(w, "to"), QStringLiteral("14/10/2005"));
        QTest::mouseClick(child<QPushButton>(w, "copy"), Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text();
        for (const QString &want : {text(messages::kDaysActual) + QStringLiteral("\t498"),
                                    text(messages::kDays360Us) + QStringLiteral("\t491"),
                                    text(messages::kDaysFrom) + QStringLiteral("\t03/06/2004")})
            QVERIFY2(copied.contains(want), qPrintable(copied));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("giorni.pdf"));
        answerFileDialog(path);
        QTest::mouseClick(child<QPushButton>(w, "pdf"), Qt::LeftButton);
        QVERIFY2(shown(w, "refusal").isEmpty(), qPrintable(shown(w, "refusal")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(4), QByteArray("%PDF"));
    }

    // A malformed date: the sentence quotes it, the counts of the dates
    // before stay.
    void aMalformedDateIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("no such day") << QStringLiteral("30/02/2025");
        QTest::newRow("not a date") << QStringLiteral("domani");
        QTest::newRow("year out of range") << QStringLiteral("01/01/1899");
    }
    void aMalformedDateIsRefused()
    {
        QFETCH(QString, typed);
        DaysWindow w(kItalian);
        present(w);
        typeIn(child<QLineEdit>(w, "from"), QStringLiteral("01/02/2024"));
        typeIn(child<QLineEdit>(w, "to"), QStringLiteral("01/03/2024"));
        typeIn(child<QLineEdit>(w, "to"), typed);
        const QString refusal = shown(w, "refusal");
        QVERIFY2(refusal.contains(typed) && refusal.contains(text(messages::kDaysNotDate).trimmed()),
                 qPrintable(refusal));
        QVERIFY2(shown(w, "results").contains(QStringLiteral("29")), qPrintable(shown(w, "results")));
    }
};

QTEST_MAIN(CashToolsTest)
#include "cash_tools_test.moc"
