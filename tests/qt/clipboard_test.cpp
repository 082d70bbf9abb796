// SPDX-License-Identifier: GPL-3.0-or-later
// "Copia risultati" says it copied only when the clipboard holds the copy: run
// on the offscreen platform (a clipboard that takes everything) and on a
// Wayland compositor with no seat (where the clipboard takes nothing).
#include "session.h"

#include "messages/messages.h"
#include "report/report.h"

#include <QClipboard>
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void theStatusSaysWhetherTheCopyWasTaken()
    {
        BuiltWindows built;
        QVERIFY(built.build(*findWindowDef("Form16")));
        const Report report{.caption = "ULTIMO PAGAMENTO DI UN PRESTITO",
                            .results = {{"ULTIMO PAGAMENTO (U)", "599,97"}},
                            .data = {},
                            .formula = "U = R + C"};
        const std::string text = "ULTIMO PAGAMENTO DI UN PRESTITO\nULTIMO PAGAMENTO (U)\t599,97\n";
        QApplication::clipboard()->clear();
        built.session.port.copy(*built.windows.back(), report, text);

        const bool taken = QApplication::clipboard()->text() == qstr(text);
        // Where the session is known to have no clipboard, the copy must fail.
        if (qEnvironmentVariableIsSet("VELMORA_TEST_NO_CLIPBOARD"))
            QVERIFY(!taken);
        const QString status = built.session.port.mainWindow()->statusBar()->currentMessage();
        QCOMPARE(status, qstr(taken ? messages::kCopied : messages::kCopyFailed));
    }
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
