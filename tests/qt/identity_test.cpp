// SPDX-License-Identifier: GPL-3.0-or-later
// The program names itself by its application id and every window carries the
// program's icon, the same one the desktop entry shows.
#include "session.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace velmora;
using namespace velmora::testing;

class IdentityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gui::installApplicationIdentity(); }

    void desktopFileNameIsTheApplicationId()
    {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.velmora.Velmora"));
    }

    void iconIsTheInstalledSvg()
    {
        QFile embedded(QStringLiteral(":/icons/org.velmora.Velmora.svg"));
        QFile installed(QStringLiteral(VELMORA_ICON_FILE));
        QVERIFY(embedded.open(QIODevice::ReadOnly));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QCOMPARE(embedded.readAll(), installed.readAll());
    }

    void everyWindowShowsTheIcon()
    {
        Session s;
        s.app.start();
        const QWidget *menu = s.port.form("Form1");
        QVERIFY(menu);
        // Drawn, not just set: the SVG renders to a picture with colour in it.
        const QImage image = menu->windowIcon().pixmap(48, 48).toImage();
        QVERIFY(!image.isNull());
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                coloured += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        QVERIFY2(coloured > 48 * 48 / 2, "the icon renders mostly empty");
    }
};

QTEST_MAIN(IdentityTest)
#include "identity_test.moc"
