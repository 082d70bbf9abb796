// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window/accessibility.h"

#include "qt/window/form_widget.h"
#include "qt/window/text.h"
#include "report/report.h"
#include "window/reading_order.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QStringList>

#include <algorithm>

namespace velmora::gui {

namespace {

bool isRowCaption(const WindowDef &def, std::string_view control)
{
    return std::any_of(def.roles.rows.begin(), def.roles.rows.end(),
                       [&](const EchoRow &row) { return row.caption == control; });
}

// The form whose canvas the widget is. Looked up each time rather than kept:
// while a form is being destroyed it is no FormWidget any more, and its
// canvas reads as Qt would read it.
const FormWidget *formOf(const QWidget *canvas)
{
    if (!canvas || canvas->objectName() != QLatin1String("canvas"))
        return nullptr;
    for (const QWidget *up = canvas->parentWidget(); up; up = up->parentWidget())
        if (const auto *form = qobject_cast<const FormWidget *>(up))
            return form->canvas() == canvas ? form : nullptr;
    return nullptr;
}

// The canvas that holds a form's controls: its children in the window's
// reading order, without the row caption labels.
class CanvasAccessible : public QAccessibleWidget {
public:
    explicit CanvasAccessible(QWidget *canvas) : QAccessibleWidget(canvas) {}

    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> list = children();
        if (index < 0 || index >= list.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list[index]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(children().indexOf(static_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> children() const
    {
        QList<QWidget *> list;
        const FormWidget *form = formOf(widget());
        if (form)
            for (std::size_t i : readingOrder(form->def())) {
                const ControlSpec &row = form->def().controls[i];
                if (isRowCaption(form->def(), row.name))
                    continue;
                if (QWidget *w = form->control(row.name); w && w->parentWidget() == widget())
                    list.append(w);
            }
        // Whatever else the canvas holds comes after, as Qt would list it.
        for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
            QAccessibleInterface *other = QAccessibleWidget::child(i);
            auto *w = other ? qobject_cast<QWidget *>(other->object()) : nullptr;
            if (w && !list.contains(w) && !(form && isRowCaption(form->def(), w->objectName().toStdString())))
                list.append(w);
        }
        return list;
    }
};

// The program's window is a frame named by its title, which changes with the
// page shown; Qt tells no screen reader of a new title by itself.
class TitleAnnouncer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // With no screen reader listening there is nobody to tell (and
        // telling would build the window's accessible interface for nothing).
        if (event->type() == QEvent::WindowTitleChange && QAccessible::isActive()) {
            QAccessibleEvent changed(watched, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
        return false;
    }
};

QAccessibleInterface *interfaceFor(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (formOf(widget))
        return new CanvasAccessible(widget);
    // AT-SPI "notification": a screen reader speaks one when it is shown.
    if (widget->objectName() == QLatin1String(kResultAnnouncementName))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

void nameValueLabel(FormWidget &form, const EchoRow &row)
{
    auto *caption = qobject_cast<QLabel *>(form.control(row.caption));
    auto *value = qobject_cast<QLabel *>(form.control(row.value));
    if (!caption || !value)
        return;
    const QString name = rowAccessibleName(caption->text().toStdString(), value->text());
    // Each new name is an event the screen reader hears of: only real changes.
    if (value->accessibleName() != name)
        value->setAccessibleName(name);
}

} // namespace

void installAccessibility(QWidget &window)
{
    window.installEventFilter(new TitleAnnouncer(&window));
    // Every test session makes a main window: one factory all the same.
    QAccessible::removeFactory(interfaceFor);
    QAccessible::installFactory(interfaceFor);
}

QString rowAccessibleName(std::string_view rowCaptionText, const QString &value)
{
    const QString caption = fromUtf8(rowCaption(rowCaptionText));
    if (value.isEmpty())
        return caption;
    if (caption.isEmpty())
        return value;
    return caption + QLatin1Char(' ') + value;
}

void nameValueLabels(FormWidget &form)
{
    for (const EchoRow &row : form.def().roles.rows)
        nameValueLabel(form, row);
}

void announceResult(FormWidget &form, const std::vector<std::string> &resultLabels)
{
    // With no screen reader listening there is nobody to tell.
    if (!QAccessible::isActive())
        return;
    QStringList said;
    for (const std::string &name : resultLabels)
        if (const QWidget *label = form.control(name); label && !label->accessibleName().isEmpty())
            said << label->accessibleName();
    announce(form, said.join(QLatin1String("; ")));
}

void announce(QWidget &window, const QString &text, Repeat repeat)
{
    // With no screen reader listening there is nobody to tell.
    if (!QAccessible::isActive() || !window.isVisible())
        return;
    QWidget *top = window.window();
    auto *notice = top->findChild<QWidget *>(QLatin1String(kResultAnnouncementName), Qt::FindDirectChildrenOnly);
    if (text.isEmpty()) {
        if (notice && repeat == Repeat::Never)
            notice->setAccessibleName(QString());
        return;
    }
    if (notice && repeat == Repeat::Never && notice->accessibleName() == text)
        return;
    if (!notice) {
        // A pixel of the window that draws nothing and takes no clicks.
        notice = new QWidget(top);
        notice->setObjectName(QLatin1String(kResultAnnouncementName));
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setFocusPolicy(Qt::NoFocus);
        notice->setGeometry(0, 0, 1, 1);
    }
    // Shown again with its new name: the showing is what is heard.
    notice->hide();
    notice->setAccessibleName(text);
    notice->show();
}

void describeChart(QWidget &chart, std::string_view name, std::string_view description)
{
    const QString named = fromUtf8(name), described = fromUtf8(description);
    if (chart.accessibleName() != named)
        chart.setAccessibleName(named);
    if (chart.accessibleDescription() != described)
        chart.setAccessibleDescription(described);
}

void announcePromptInPlace(QLabel &label, QWidget &field)
{
    if (!QAccessible::isActive())
        return;
    // The focus is on the field already: Qt tells nothing by itself.
    QAccessibleEvent labelNamed(&label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&labelNamed);
    QAccessibleEvent fieldNamed(&field, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&fieldNamed);
    QAccessibleEvent focused(&field, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
}

void captionChanged(FormWidget &form, const ControlSpec &control, const QString &caption)
{
    bool inRow = false;
    for (const EchoRow &row : form.def().roles.rows)
        if (row.caption == control.name || row.value == control.name) {
            nameValueLabel(form, row);
            inRow = inRow || row.value == control.name;
        }
    if (QWidget *widget = form.control(control.name); widget && !inRow)
        widget->setAccessibleName(caption);
}

} // namespace velmora::gui
