// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's SVG icon as PNG window icons, one per size, at build
// time: the program then carries ready bitmaps and loads no SVG renderer when
// it starts.
//
//   velmora-make-icons ICON.svg OUT_DIR SIZE...   (writes OUT_DIR/<SIZE>.png)
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: velmora-make-icons ICON.svg OUT_DIR SIZE...\n");
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int k = 3; k < argc; ++k) {
        const int size = std::atoi(argv[k]);
        QImageReader reader(svg, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        const QString path = out.filePath(QStringLiteral("%1.png").arg(size));
        if (image.isNull() || !image.save(path, "PNG")) {
            std::fprintf(stderr, "velmora-make-icons: cannot render %s at %d px: %s\n", argv[1], size,
                         qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
