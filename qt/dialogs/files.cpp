// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/dialogs/files.h"

#include "qt/window/text.h"

#include <QDate>
#include <QDir>
#include <QStandardPaths>

namespace velmora::gui {

QString documentsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The empty path is tested first, since QDir takes it as the current directory, which exists.
    return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

QString suggestedFile(std::string_view caption, const QString &extension)
{
    QString name;
    // Punctuation turns into a blank, so "A/B" gives "A B", not "AB"; the second simplified()
    // merges the runs this leaves.
    for (const QChar c : fromUtf8(caption).simplified())
        name += c.isLetterOrNumber() ? c : QChar(u' ');
    name = name.simplified() + QStringLiteral(" ") + QDate::currentDate().toString(Qt::ISODate) + extension;
    return QDir(documentsFolder()).filePath(name);
}

} // namespace velmora::gui
