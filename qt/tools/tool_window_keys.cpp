// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/tool_window_keys.h"

#include "qt/window/text.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace velmora::gui {
namespace {

// Tool windows are marked by this property, set before any interface for them
// is asked for.
constexpr const char *kWindowRole = "velmoraWindowRole";

QAccessibleInterface *toolWindowInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->isWindow() || !widget->property(kWindowRole).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

QString withMnemonic(std::string_view caption, QChar key)
{
    QString s = fromUtf8(caption);
    const qsizetype at = s.indexOf(key);
    if (at >= 0)
        s.insert(at, u'&');
    return s;
}

void leaveTableByTab(QAbstractItemView &table)
{
    table.setTabKeyNavigation(false);
}

void announceAsWindow(QWidget &window)
{
    window.setProperty(kWindowRole, true);
    // Installed once however many windows ask.
    QAccessible::removeFactory(toolWindowInterface);
    QAccessible::installFactory(toolWindowInterface);
}

} // namespace velmora::gui
