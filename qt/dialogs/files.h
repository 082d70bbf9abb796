// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's file dialogs start and what name they suggest.
#pragma once

#include <QString>

#include <string_view>

namespace velmora::gui {

// The user's Documents folder, or the home folder where there is none.
QString documentsFolder();

// A file in the Documents folder named from a caption and today's date
// ("PIANO DI AMMORTAMENTO 2026-12-22.csv"): letters, digits and single blanks
// only, so that it is valid on every file system.
QString suggestedFile(std::string_view caption, const QString &extension);

} // namespace velmora::gui
