// SPDX-License-Identifier: GPL-3.0-or-later
// The library of the program's embedded data (qt/CMakeLists.txt adds it):
// :/images/<picture> the windows' pictures, :/icons/<size>.argb the window
// icon, :/help/guida.md the user guide. It has no code of its own.
