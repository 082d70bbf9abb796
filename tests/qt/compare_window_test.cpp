// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of offers writes its workbook through the real file
// dialog: the file chosen is written (a zip archive, as every .xlsx is), a
// cancelled dialog writes nothing, and with no offer there is nothing to write.
#include "calculators/loan/plan_fields.h"
#include "messages/messages.h"
#include "qt/tools/compare_window.h"
#include "qt/window/text.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;

namespace {

constexpr Separators kItalian{U',', U'.'};

QPushButton *exportButton(QWidget &w)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        // Its caption, without the mnemonic's '&'.
        if (b->text().remove(u'&') == gui::fromUtf8(messages::kActionExportXlsx))
            return b;
    return nullptr;
}

} // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT
private slots:
    void exportWritesTheChosenFile_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }

    void exportWritesTheChosenFile()
    {
        QFETCH(bool, accept);
        PlanComparison comparison;
        PlanConditions c;
        setPlanField(c, PlanField::Capital, "100.000", kItalian);
        setPlanField(c, PlanField::Rate, "4", kItalian);
        setPlanField(c, PlanField::Term, "10", kItalian);
        QVERIFY(comparison.add(Plan::compute(c)).empty());
        setPlanField(c, PlanField::Rate, "3,5", kItalian);
        QVERIFY(comparison.add(Plan::compute(c)).empty());
        gui::CompareWindow w(comparison, kItalian);
        w.show();
        QPushButton *button = exportButton(w);
        QVERIFY(button);
        QVERIFY(button->isEnabled());

        QTemporaryDir dir;
        // The dialog offers "confronto.xlsx"; the folder is the test's.
        const QString path = dir.filePath(QStringLiteral("confronto.xlsx"));
        bool asked = false;
        QTimer::singleShot(200, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            asked = true;
            dialog->selectFile(path);
            // Protected slots: as the dialog's Save and Cancel buttons do.
            QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
        });
        button->click();
        QVERIFY(asked);
        QFile file(path);
        QCOMPARE(file.exists(), accept);
        if (accept) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.read(2), QByteArray("PK"));
        }

        // No offer left: nothing to write.
        comparison.clear();
        w.refresh();
        QVERIFY(!button->isEnabled());
    }
};

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
