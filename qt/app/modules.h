// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own modules: shared objects that it loads the first time
// their work is needed, so that starting the program does not load what they
// use (Qt Charts, and OpenGL behind it).
#pragma once

#include <QFunctionPointer>

namespace velmora::gui {

// The function named symbol in the module fileName ("libvelmora-chart.so"),
// loaded once and kept loaded; nullptr when the module or the function is
// not found. The module lies beside the program in the build tree, and in
// the package's private library folder once installed; a test program or a
// benchmark finds it one or two folders up.
QFunctionPointer moduleFunction(const char *fileName, const char *symbol);

} // namespace velmora::gui
