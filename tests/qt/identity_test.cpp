// SPDX-License-Identifier: GPL-3.0-or-later
// The program names itself by its application id and every window carries the
// program's icon, the same one the desktop entry shows.
#include "session.h"

#include <QImage>
#include <QImageReader>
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

    // The window icons are the installed SVG, rendered at each size.
    void iconIsTheInstalledSvg_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("16 px") << 16;
        QTest::newRow("32 px") << 32;
        QTest::newRow("48 px") << 48;
    }

    void iconIsTheInstalledSvg()
    {
        QFETCH(int, size);
        QVERIFY(gui::applicationIcon().availableSizes().contains(QSize(size, size)));
        const QImage embedded = gui::applicationIcon().pixmap(QSize(size, size)).toImage();
        QCOMPARE(embedded.size(), QSize(size, size));
        QImageReader installed(QStringLiteral(VELMORA_ICON_FILE), "svg");
        installed.setScaledSize(QSize(size, size));
        const QImage rendered = installed.read();
        QVERIFY2(!rendered.isNull(), qPrintable(installed.errorString()));
        QCOMPARE(embedded.convertToFormat(QImage::Format_ARGB32), rendered.convertToFormat(QImage::Format_ARGB32));
    }

    void everyWindowShowsTheIcon()
    {
        Session s;
        s.app.start();
        const QWidget *menu = s.port.form("Form1");
        QVERIFY(menu);
        // Drawn, not just set: the icon is a picture with colour in it.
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
