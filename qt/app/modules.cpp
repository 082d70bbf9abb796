// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/app/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace velmora::gui {

// Tries a fixed list of folders in order and returns the symbol from the first library that both
// loads and has it. Relative folders are taken from the program's own folder, not the current
// directory, so the application object must exist first.
QFunctionPointer moduleFunction(const char *fileName, const char *symbol)
{
    const QString here = QCoreApplication::applicationDirPath();
    const QStringList places = {QStringLiteral(VELMORA_MODULE_DIR), here, here + QStringLiteral("/../qt"),
                                here + QStringLiteral("/../../qt")};
    for (const QString &place : places) {
        const QString folder = QDir::isRelativePath(place) ? here + QLatin1Char('/') + place : place;
        // Never unloaded: what the module made may outlive this library
        // object.
        QLibrary library(QDir(folder).filePath(QString::fromLatin1(fileName)));
        // An unresolved symbol then fails the load, where the next folder can still be tried,
        // instead of a later call.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load())
            continue;
        if (QFunctionPointer f = library.resolve(symbol))
            return f;
    }
    return nullptr;
}

} // namespace velmora::gui
