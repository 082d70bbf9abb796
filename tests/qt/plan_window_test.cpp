// SPDX-License-Identifier: GPL-3.0-or-later
// The loan plan window: a typed condition changes the plan at once (computed
// off the GUI thread), a refused one is said beside the conditions and keeps
// the plan; the information sheet written as a PDF holds the conditions,
// the TAEG and the plan; the comparison marks the cheapest offer.
#include "calculators/loan/plan_fields.h"
#include "qt/printing/plan_report.h"
#include "qt/tools/compare_window.h"
#include "qt/tools/plan_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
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

    void sheetReadsAsALendersSheet()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        PlanConditions c = mortgage();
        c.rateChanges = {readRateChange("12", "4,5", "term", kItalian)};
        const Plan plan = Plan::compute(c);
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
              QStringLiteral("Costo totale del credito"), QStringLiteral("1.034,15"),
              QStringLiteral("Totali per anno")})
            QVERIFY2(text.contains(want), qPrintable(want));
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
