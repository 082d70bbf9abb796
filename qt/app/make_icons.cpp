// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's SVG icon as window icons, one per size, at build time:
// the program then carries ready pixels and loads no SVG renderer, nor even a
// PNG decoder, when it starts. Each file holds the premultiplied ARGB32 pixels,
// row after row, in the byte order of the machine that builds (and runs) them.
//
//   velmora-make-icons ICON.svg OUT_DIR SIZE...   (writes OUT_DIR/<SIZE>.argb)
#include <QDir>
#include <QFile>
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
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QFile file(out.filePath(QStringLiteral("%1.argb").arg(size)));
        if (image.isNull() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()) != image.sizeInBytes()) {
            std::fprintf(stderr, "velmora-make-icons: cannot render %s at %d px: %s\n", argv[1], size,
                         qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
