// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window/draw_ahead.h"

#include <QBackingStore>
#include <QLayout>
#include <QRegion>
#include <QWidget>

namespace velmora::gui {

// Prepares a hidden top-level window in dependency order: style polish, layout, native window,
// then one paint between beginPaint() and endPaint().
void drawAhead(QWidget &window)
{
    if (window.isVisible() || !window.isWindow())
        return;
    window.ensurePolished();
    if (window.layout())
        window.layout()->activate();
    // Called for its side effect: creating the native window comes before asking for the backing
    // store.
    window.winId();
    QBackingStore *store = window.backingStore();
    if (!store)
        return;
    const QRect all(QPoint(), window.size());
    store->resize(window.size());
    store->beginPaint(QRegion(all));
    if (QPaintDevice *device = store->paintDevice())
        window.render(device, QPoint(), QRegion(all), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    store->endPaint();
}

} // namespace velmora::gui
