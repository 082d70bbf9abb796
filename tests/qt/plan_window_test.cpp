// SPDX-License-Identifier: GPL-3.0-or-later
// The loan plan window: a typed condition changes the plan at once (computed
// off the GUI thread), a refused one is said beside the conditions and keeps
// the plan; the information sheet written as a PDF holds the conditions,
// the TAEG and the plan; the comparison marks the cheapest offer.
#include "calculators/loan/plan_fields.h"
#include "qt/chart/schedule_chart.h"
#include "qt/printing/plan_report.h"
#include "qt/tools/compare_window.h"
#include "qt/tools/plan_window.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;
using velmora::gui::PlanWindow;

namespace {

constexpr Separators kItalian{U',', U'.'};

PlanConditions mortgage()
{
    PlanConditions c;
    setPlanField(c, PlanField::Capital, "100.000", kItalian);
    setPlanField(c, PlanField::Rate, "4", kItalian);
    setPlanField(c, PlanField::Term, "10", kItalian);
    setPlanField(c, PlanField::FeeUpfront, "1.000", kItalian);
    return c;
}

// What differs between the chart a view shows and data ("" when it shows
// exactly data): the debt's points, the bars' values and years, each axis's
// ticks and title.
QString chartDifference(QChart &chart, const gui::ChartData &data)
{
    const QList<QAbstractSeries *> series = chart.series();
    auto *debt = series.size() == 2 ? qobject_cast<QLineSeries *>(series[0]) : nullptr;
    auto *bars = series.size() == 2 ? qobject_cast<QStackedBarSeries *>(series[1]) : nullptr;
    if (!debt || !bars || bars->count() != 2)
        return QStringLiteral("not a line and two stacked bar sets");
    QList<QPointF> points;
    for (const auto &[x, y] : data.debt)
        points.append(QPointF(x, y));
    if (debt->points() != points)
        return QStringLiteral("debt: %1 points, the last (%2, %3)")
            .arg(debt->count())
            .arg(debt->points().value(debt->count() - 1).x())
            .arg(debt->points().value(debt->count() - 1).y());
    if (debt->name() != data.debtName)
        return QStringLiteral("line named ") + debt->name();
    const std::vector<double> *values[] = {&data.principal, &data.interest};
    const QString names[] = {data.principalName, data.interestName};
    for (int k = 0; k < 2; ++k) {
        QBarSet *set = bars->barSets()[k];
        QList<qreal> wanted(values[k]->begin(), values[k]->end());
        QList<qreal> shown;
        for (int i = 0; i < set->count(); ++i)
            shown.append(set->at(i));
        if (shown != wanted || set->label() != names[k])
            return QStringLiteral("bar set %1: %2 values").arg(set->label()).arg(set->count());
    }
    const auto ticks = [](QAbstractAxis *axis) {
        QStringList out;
        if (auto *a = qobject_cast<QCategoryAxis *>(axis))
            for (const QString &label : a->categoriesLabels())
                out << QStringLiteral("%1@%2").arg(label).arg(a->endValue(label));
        return out;
    };
    const auto wantedTicks = [](const std::vector<gui::ChartTick> &t) {
        QStringList out;
        for (const gui::ChartTick &tick : t)
            out << QStringLiteral("%1@%2").arg(tick.label).arg(tick.at);
        return out;
    };
    const struct {
        QAbstractAxis *axis;
        const std::vector<gui::ChartTick> &ticks;
        QString title;
    } axes[] = {{chart.axes(Qt::Horizontal, debt).value(0), data.lineTicks, data.lineAxis},
                {chart.axes(Qt::Vertical, debt).value(0), data.debtTicks, data.debtAxis},
                {chart.axes(Qt::Vertical, bars).value(0), data.barTicks, data.barsAxis}};
    for (const auto &a : axes) {
        if (!a.axis)
            return QStringLiteral("an axis is missing");
        if (ticks(a.axis) != wantedTicks(a.ticks) || a.axis->titleText() != a.title)
            return a.axis->titleText() + QStringLiteral(": ") + ticks(a.axis).join(u' ');
    }
    auto *years = qobject_cast<QBarCategoryAxis *>(chart.axes(Qt::Horizontal, bars).value(0));
    if (!years || years->categories() != data.categories)
        return QStringLiteral("bar years: ") + (years ? years->categories().join(u' ') : QString());
    return {};
}

QLineEdit *editNamed(QWidget &w, const QString &name)
{
    for (QLineEdit *e : w.findChildren<QLineEdit *>())
        if (e->accessibleName() == name)
            return e;
    return nullptr;
}

} // namespace

class PlanWindowTest : public QObject {
    Q_OBJECT
private slots:
    void typingFollowsAndRefusalsKeepThePlan()
    {
        std::vector<std::string> recorded;
        PlanWindow w(kItalian, [&](const Plan &p) { recorded.push_back(taegText(p.summary().taeg, kItalian)); }, {});
        w.setConditions(mortgage());
        w.show();
        w.waitForPlan();
        QVERIFY(w.plan());
        QCOMPARE(w.plan()->rows().size(), std::size_t(120));
        QCOMPARE(w.findChild<QTableView *>()->model()->rowCount(), 120);

        QLineEdit *term = editNamed(w, QStringLiteral("Durata in anni"));
        QVERIFY(term);
        term->setFocus();
        term->selectAll();
        QTest::keyClicks(term, QStringLiteral("20"));
        w.waitForPlan();
        QCOMPARE(w.plan()->rows().size(), std::size_t(240));
        QTest::keyClick(term, Qt::Key_Return);
        w.waitForPlan();
        QCOMPARE(recorded.size(), std::size_t(1)); // what the user settled on, once

        QLineEdit *capital = editNamed(w, QStringLiteral("Capitale"));
        capital->setFocus();
        capital->selectAll();
        QTest::keyClicks(capital, QStringLiteral("mille"));
        QCOMPARE(w.plan()->rows().size(), std::size_t(240));
        bool said = false;
        for (QLabel *l : w.findChildren<QLabel *>())
            said = said || l->text().contains(QStringLiteral("«Capitale» non contiene un numero"));
        QVERIFY(said);
    }

    // A plan window opened with nothing to compute yet (from the menu, with
    // no loan): what is typed into it is recorded once settled on, not the
    // first figures that happen to give a plan on the way.
    void anEmptyPlanRecordsWhatIsSettledOn()
    {
        std::vector<std::string> recorded;
        PlanWindow w(kItalian, [&](const Plan &p) { recorded.push_back(taegText(p.summary().taeg, kItalian)); }, {});
        w.setConditions(PlanConditions{}, true);
        w.show();
        w.waitForPlan();
        QVERIFY(!w.plan());
        for (const auto &[name, text] : {std::pair{QStringLiteral("Capitale"), QStringLiteral("100000")},
                                         std::pair{QStringLiteral("TAN"), QStringLiteral("4")},
                                         std::pair{QStringLiteral("Durata in anni"), QStringLiteral("10")}}) {
            QLineEdit *edit = editNamed(w, name);
            QVERIFY2(edit, qPrintable(name));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
            w.waitForPlan();
        }
        QVERIFY(w.plan());
        QCOMPARE(recorded.size(), std::size_t(0));
        QTest::keyClick(editNamed(w, QStringLiteral("Durata in anni")), Qt::Key_Return);
        w.waitForPlan();
        QCOMPARE(recorded.size(), std::size_t(1));
    }

    void sheetReadsAsALendersSheet()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        PlanConditions c = mortgage();
        c.rateChanges = {readRateChange("12", "4,5", "term", kItalian)};
        c.extras = {readExtra("60", "10.000", "instalment", kItalian)};
        const Plan plan = Plan::compute(c);
        QVERIFY(plan.summary().newInstalment);
        const QString lowered = QString::fromStdString(centsText(*plan.summary().newInstalment, kItalian));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("piano.pdf"));
        QCOMPARE(gui::writePlanPdf(plan, kItalian, path), QString());
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &want :
             {QStringLiteral("PIANO DI UN PRESTITO"), QStringLiteral("100.000,00"),
              QStringLiteral("TAEG: ") + QString::fromStdString(taegText(plan.summary().taeg, kItalian)),
              QStringLiteral("Costo totale del credito"), QStringLiteral("1.034,15"), QStringLiteral("Totali per anno"),
              // The early repayment as the window lists it, and the instalment it lowered.
              QStringLiteral("Dopo la rata 60: 10.000,00 (riduci la rata), nuova rata ") + lowered,
              QStringLiteral("Nuova rata")})
            QVERIFY2(text.contains(want), qPrintable(want));
        // The chart on a page of its own, where the chart module is found
        // ("Grafico" may come out of the PDF with its "fi" as one ligature).
        QCOMPARE(text.contains(QStringLiteral("del piano del prestito")), gui::chartModuleLoads());
        // A folder that does not exist: said, nothing written.
        QVERIFY(!gui::writePlanPdf(plan, kItalian, dir.filePath(QStringLiteral("no/piano.pdf"))).isEmpty());
    }

    // "Esporta foglio di calcolo (.xlsx)…" in the File menu writes the plan's
    // workbook where the user chose (a zip archive, as every .xlsx is).
    void fileMenuWritesTheWorkbook()
    {
        PlanWindow w(kItalian, {}, {});
        w.setConditions(mortgage());
        w.show();
        w.waitForPlan();
        QAction *action = nullptr;
        for (QAction *a : w.findChildren<QAction *>())
            if (a->text().contains(QStringLiteral(".xlsx")))
                action = a;
        QVERIFY(action);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("piano.xlsx"));
        QTimer::singleShot(200, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept"); // a protected slot: as its Save button does
        });
        action->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(2), QByteArray("PK"));
    }

    // Before there is a plan (an empty plan, or conditions that give none
    // yet) its exports, print, copy and comparison are not offered; with a
    // plan they are, and each export ends with a status naming the file.
    void exportsNeedAPlanAndSayWhereTheyWent_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("CSV") << "CSV"
                             << "piano.csv" << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("workbook") << ".xlsx"
                                  << "piano.xlsx" << QByteArray("PK");
        QTest::newRow("PDF") << "PDF"
                             << "piano.pdf" << QByteArray("%PDF");
    }
    void exportsNeedAPlanAndSayWhereTheyWent()
    {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(QByteArray, starts);
        PlanWindow w(kItalian, {}, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto named = [&](const QString &text) {
            for (QAction *a : w.findChildren<QAction *>())
                if (a->text().remove(u'&').contains(text))
                    return a;
            return static_cast<QAction *>(nullptr);
        };
        const QStringList needPlan{"CSV", ".xlsx", "PDF", "Stampa", "Copia", "confronto"};
        for (const QString &text : needPlan) {
            QVERIFY2(named(text), qPrintable(text));
            QVERIFY2(!named(text)->isEnabled(), qPrintable(text));
        }
        QVERIFY(named(QStringLiteral("Chiudi"))->isEnabled());
        w.setConditions(mortgage());
        w.waitForPlan();
        for (const QString &text : needPlan)
            QVERIFY2(named(text)->isEnabled(), qPrintable(text));

        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        QTimer::singleShot(200, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        named(action)->trigger();
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.read(starts.size()), starts);
        auto *status = w.findChild<QLabel *>(QStringLiteral("status"));
        QVERIFY2(status->text().contains(QStringLiteral("«") + path + QStringLiteral("»")), qPrintable(status->text()));
    }

    // "Dopo la rata n." past the plan's last instalment, or not a number, is
    // said beside the conditions and changes nothing: not cut to fit, not
    // kept in the list to spoil the changes that follow.
    void aRepaymentOutsideThePlanIsSaidAndTakenBack_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("said");
        QTest::newRow("past the end") << "2000"
                                      << "Il rimborso anticipato dopo la rata 2000 non è possibile: il piano va "
                                         "dalla rata 1 alla rata 120.";
        QTest::newRow("not a number") << "20OO"
                                      << "Il campo «Rimborso anticipato: dopo la rata n.» non contiene un numero.";
    }
    void aRepaymentOutsideThePlanIsSaidAndTakenBack()
    {
        QFETCH(QString, after);
        QFETCH(QString, said);
        PlanWindow w(kItalian, {}, {});
        w.setConditions(mortgage());
        w.show();
        w.waitForPlan();
        QLineEdit *n = nullptr, *value = nullptr;
        for (QLineEdit *e : w.findChildren<QLineEdit *>()) {
            if (e->placeholderText() == QStringLiteral("n."))
                n = e;
            if (e->placeholderText() == QStringLiteral("TAN / importo"))
                value = e;
        }
        QVERIFY(n && value);
        n->setText(after);
        value->setText(QStringLiteral("5.000"));
        QPushButton *add = nullptr;
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text().remove(u'&') == QStringLiteral("Aggiungi rimborso anticipato"))
                add = b;
        QVERIFY(add);
        add->click();
        w.waitForPlan();
        const auto saying = [&] {
            for (QLabel *l : w.findChildren<QLabel *>())
                if (l->text() == said)
                    return true;
            return false;
        };
        QVERIFY(saying());
        QVERIFY(w.conditions().extras.empty());
        QCOMPARE(w.findChild<QListWidget *>()->count(), 0);
        QCOMPARE(w.plan()->rows().size(), std::size_t(120));
        // The next change gives its plan.
        PlanConditions c = w.conditions();
        setPlanField(c, PlanField::Term, "5", kItalian);
        w.setConditions(c);
        w.waitForPlan();
        QCOMPARE(w.plan()->rows().size(), std::size_t(60));
    }

    // A loan window's rounded instalment that repays the loan before its
    // term is said beside the plan; each early repayment is listed with the
    // amount it applied (the debt left, when more was typed), and one that
    // lowers the instalment names the new instalment, in the list and in the
    // summary.
    void theWindowSaysWhatThePlanDid()
    {
        PlanConditions c;
        c.rounding = PlanRounding::Window;
        setPlanField(c, PlanField::Capital, "1000", kItalian);
        setPlanField(c, PlanField::Rate, "2", kItalian);
        setPlanField(c, PlanField::PerYear, "52", kItalian);
        setPlanField(c, PlanField::Term, "25", kItalian);
        // Form15's result, 0,98 a week, over its term.
        c.instalment = 98;
        c.windowTerm = true;
        PlanWindow w(kItalian, {}, {});
        w.setConditions(c);
        w.show();
        w.waitForPlan();
        QCOMPARE(w.plan()->rows().size(), std::size_t(1296));
        QVERIFY2(w.summaryText().contains(QStringLiteral("si estingue con 4 rate di anticipo")),
                 qPrintable(w.summaryText()));
        QVERIFY(!w.summaryText().contains(QStringLiteral("Nuova rata")));

        c.extras = {readExtra("100", "200", "instalment", kItalian), readExtra("1200", "5.000", "term", kItalian)};
        w.setConditions(c);
        w.waitForPlan();
        QStringList listed;
        for (QListWidget *list : w.findChildren<QListWidget *>())
            for (int k = 0; k < list->count(); ++k)
                listed << list->item(k)->text();
        QCOMPARE(listed, (QStringList{QStringLiteral("Dopo la rata 100: 200,00 (riduci la rata), nuova rata 0,77"),
                                      QStringLiteral("Dopo la rata 1200: chiesti 5.000,00, applicati 74,38 (il debito "
                                                     "residuo, che si estingue)")}));
        QVERIFY2(w.summaryText().contains(QStringLiteral("Nuova rata 0,77")), qPrintable(w.summaryText()));
    }

    // With "Subtotali annuali" a bold line "Totale anno Y" follows each
    // year's last row (the technical pre-amortisation paid apart counts in
    // the first year), with the year's sums and the debt at its end; a new
    // plan keeps them.
    void subtotalLinesFollowEachYear()
    {
        PlanConditions c;
        setPlanField(c, PlanField::Capital, "1.000", kItalian);
        setPlanField(c, PlanField::Rate, "5", kItalian);
        setPlanField(c, PlanField::PerYear, "2", kItalian);
        setPlanField(c, PlanField::Term, "2", kItalian);
        setPlanField(c, PlanField::PreTechnical, "10", kItalian);
        setPlanField(c, PlanField::PreTechnicalApart, "1", kItalian);
        PlanWindow w(kItalian, {}, {});
        w.setConditions(c);
        w.show();
        w.waitForPlan();
        QAbstractItemModel *m = w.table()->model();
        QCOMPARE(m->rowCount(), 5);
        w.setSubtotals(true);
        QCOMPARE(m->rowCount(), 7);
        const auto cell = [&](int line, int column) { return m->index(line, column).data().toString(); };
        const QStringList numbers{"0", "1", "2", "Totale anno 1", "3", "4", "Totale anno 2"};
        for (int line = 0; line < 7; ++line)
            QCOMPARE(cell(line, 0), numbers[line]);
        // 1,37 + 265,82 + 265,82; the interest 1,37 + 25,00 + 18,98; no TAN.
        QCOMPARE(cell(3, 1), QStringLiteral("533,01"));
        QCOMPARE(cell(3, 3), QStringLiteral("45,35"));
        QCOMPARE(cell(3, 5), QString());
        QCOMPARE(cell(3, 7), cell(2, 7));
        QCOMPARE(cell(6, 7), QStringLiteral("0,00"));
        QVERIFY(m->index(3, 1).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m->index(2, 1).data(Qt::FontRole).value<QFont>().bold());

        // "Copia" with rows selected copies those rows, not the subtotals.
        w.table()->selectRow(2);
        w.table()->selectionModel()->select(m->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QStringList copied = QString::fromStdString(w.copyText()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), 2);
        QVERIFY(copied[1].startsWith(QStringLiteral("2\t265,82\t")));
        w.table()->clearSelection();
        QCOMPARE(QString::fromStdString(w.copyText()).count(u'\n'), 1 + 5);

        setPlanField(c, PlanField::Term, "3", kItalian);
        w.setConditions(c);
        w.waitForPlan();
        QCOMPARE(m->rowCount(), 7 + 3);
        QCOMPARE(cell(9, 0), QStringLiteral("Totale anno 3"));
    }

    // Every column header is seen whole at the window's default size, for
    // small and large amounts: each line of its text and the header's margins
    // fit in its section, and its lines in the header's height; all the
    // columns are seen without scrolling.
    void headersFitTheirSections_data()
    {
        QTest::addColumn<QString>("capital");
        QTest::addColumn<bool>("subtotals");
        QTest::newRow("a mortgage") << "100.000" << false;
        QTest::newRow("small, with subtotals") << "10.000" << true;
        QTest::newRow("a billion") << "1.000.000.000" << false;
    }
    void headersFitTheirSections()
    {
        QFETCH(QString, capital);
        QFETCH(bool, subtotals);
        PlanConditions c = mortgage();
        setPlanField(c, PlanField::Capital, capital.toStdString(), kItalian);
        PlanWindow w(kItalian, {}, {});
        w.setConditions(c);
        w.setSubtotals(subtotals);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.waitForPlan();
        QVERIFY(w.plan());
        QHeaderView *header = w.table()->horizontalHeader();
        const QFontMetrics fm(header->font());
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        int total = 0;
        for (int k = 0; k < header->count(); ++k) {
            const QString text = header->model()->headerData(k, Qt::Horizontal).toString();
            for (const QString &line : text.split(u'\n'))
                QVERIFY2(fm.horizontalAdvance(line) + margins <= header->sectionSize(k),
                         qPrintable(QStringLiteral("%1: %2 + %3 > %4")
                                        .arg(line)
                                        .arg(fm.horizontalAdvance(line))
                                        .arg(margins)
                                        .arg(header->sectionSize(k))));
            QVERIFY(fm.lineSpacing() * int(text.split(u'\n').size()) <= header->height());
            total += header->sectionSize(k);
        }
        if (capital != "1.000.000.000")
            QVERIFY2(total <= w.table()->viewport()->width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(total).arg(w.table()->viewport()->width())));
        // The widest amount is seen whole too: the total due in the first
        // instalment's column width.
        const QFontMetrics cells(w.table()->font());
        const QString due = QString::fromStdString(centsText(w.plan()->summary().totalDue, kItalian));
        QVERIFY(cells.horizontalAdvance(due) < header->sectionSize(1));
    }

    // A new plan updates the chart already shown: it then shows the new
    // plan's debt, bars and ticks, none of the old one's, also when the new
    // plan has fewer points and years or is plotted by years.
    void chartFollowsTheNewPlan_data()
    {
        QTest::addColumn<PlanField>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("bars");
        QTest::newRow("shorter term") << PlanField::Term << "2" << 25 << 2;
        QTest::newRow("longer term") << PlanField::Term << "30" << 361 << 30;
        QTest::newRow("another rate") << PlanField::Rate << "8" << 121 << 10;
        // 3 600 monthly instalments: the instalment rounded to the cent
        // (333,34, up from 333,3354) repays the loan in 272 years, a point a
        // year and five years a bar.
        QTest::newRow("plotted by years") << PlanField::Term << "300" << 273 << 55;
    }
    void chartFollowsTheNewPlan()
    {
        QFETCH(PlanField, field);
        QFETCH(QString, value);
        QFETCH(int, points);
        QFETCH(int, bars);
        if (!gui::chartModuleLoads())
            QSKIP("the chart module is not found");
        PlanWindow w(kItalian, {}, {});
        w.setConditions(mortgage());
        w.show();
        w.waitForPlan();
        QTRY_VERIFY(w.chart() && w.chartShows() == w.plan().get());
        QChart *chart = qobject_cast<QChartView *>(w.chart())->chart();
        const gui::ChartData before = gui::planChartData(*w.plan(), w.plan()->years(), kItalian);
        QCOMPARE(chartDifference(*chart, before), QString());

        PlanConditions c = w.conditions();
        setPlanField(c, field, value.toStdString(), kItalian);
        w.setConditions(c);
        w.waitForPlan();
        QTRY_VERIFY(w.chartShows() == w.plan().get());
        QCOMPARE(qobject_cast<QChartView *>(w.chart())->chart(), chart); // the same chart, updated
        const gui::ChartData after = gui::planChartData(*w.plan(), w.plan()->years(), kItalian);
        QVERIFY(chartDifference(*chart, before) != QString());
        QCOMPARE(chartDifference(*chart, after), QString());
        auto *debt = qobject_cast<QLineSeries *>(chart->series()[0]);
        QCOMPARE(debt->count(), points);
        QCOMPARE(debt->points().back().y(), 0.0); // the loan repaid at the end
        QCOMPARE(qobject_cast<QStackedBarSeries *>(chart->series()[1])->barSets()[0]->count(), bars);
    }

    // On the smallest screen the chart is short: each axis's title still
    // reads whole along its axis (Qt Charts cuts a longer one with "…").
    void axisTitlesFitAlongTheirAxes()
    {
        if (!gui::chartModuleLoads())
            QSKIP("the chart module is not found");
        PlanWindow w(kItalian, {}, {});
        w.setConditions(mortgage());
        w.resize(1000, 700); // what a 1024x768 screen leaves it
        w.show();
        w.waitForPlan();
        QTRY_VERIFY(w.chart() && w.chartShows() == w.plan().get());
        QChart *chart = qobject_cast<QChartView *>(w.chart())->chart();
        QTRY_VERIFY(chart->plotArea().height() > 0);
        for (QAbstractAxis *axis : chart->axes()) {
            const bool vertical = axis->orientation() == Qt::Vertical;
            const qreal room = vertical ? chart->plotArea().height() : chart->plotArea().width();
            const int needed = QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText());
            QVERIFY2(!axis->labelsTruncated(), qPrintable(axis->titleText()));
            QVERIFY2(needed <= room,
                     qPrintable(QStringLiteral("\"%1\" needs %2 of %3").arg(axis->titleText()).arg(needed).arg(room)));
        }
    }

    void comparisonMarksTheCheapest()
    {
        PlanComparison comparison;
        PlanConditions c = mortgage();
        QVERIFY(comparison.add(Plan::compute(c)).empty());
        setPlanField(c, PlanField::Rate, "3,5", kItalian);
        QVERIFY(comparison.add(Plan::compute(c)).empty());
        gui::CompareWindow w(comparison, kItalian);
        const auto *table = w.findChild<QTableWidget *>();
        QCOMPARE(table->columnCount(), 2);
        QVERIFY(table->horizontalHeaderItem(1)->text().contains(QStringLiteral("più conveniente")));
        QVERIFY(!table->horizontalHeaderItem(0)->text().contains(QStringLiteral("più conveniente")));
    }
};

QTEST_MAIN(PlanWindowTest)
#include "plan_window_test.moc"
