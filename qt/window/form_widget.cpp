// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window/form_widget.h"

#include "qt/app/appearance.h"
#include "qt/window/accessibility.h"
#include "qt/window/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace velmora::gui {

namespace {

// Background filled by the widget itself from its palette; one mechanism only,
// no style sheets. Labels, options and check boxes fill with their background
// role and draw their captions in WindowText. On a background of the design
// the text has a colour of its own that reads there; on the system's button
// face it is the theme's text for that face.
void fillBackground(QWidget &w, std::optional<Rgb> background, std::optional<Rgb> text)
{
    QPalette palette = w.palette();
    if (background) {
        palette.setColor(w.backgroundRole(), toColor(*background));
        palette.setColor(QPalette::WindowText, textColourOn(toColor(*background), text));
    } else {
        const QPalette theme = QApplication::palette();
        palette.setColor(w.backgroundRole(), theme.color(QPalette::Button));
        palette.setColor(QPalette::WindowText,
                         text ? textColourOn(theme.color(QPalette::Button), text) : theme.color(QPalette::ButtonText));
    }
    w.setPalette(palette);
    w.setAutoFillBackground(true);
}

// Option buttons and check boxes react to a click anywhere on their coloured
// area, not only on the indicator and the text.
// Enter on an option chooses it and presses the window's default button
// ("Vai" on the topic menu), as in a dialog.
class OptionButton : public QRadioButton {
public:
    OptionButton(const QString &text, QWidget *parent, std::function<void()> enter)
        : QRadioButton(text, parent), enter_(std::move(enter))
    {
    }

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (enter_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            if (!event->isAutoRepeat()) {
                setChecked(true);
                enter_();
            }
            return;
        }
        QRadioButton::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (enter_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            event->accept();
            return;
        }
        QRadioButton::keyReleaseEvent(event);
    }

private:
    std::function<void()> enter_;
};

class CheckButton : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// Enter and Return press the focused command button, as Space does. They act
// on the key press only: the release of the Enter that closed a prompt lands
// here and must not press the button again.
class CommandButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QPushButton::keyReleaseEvent(event);
    }
};

} // namespace

std::string_view commandFor(const WindowDef &def, CommandRole role)
{
    for (const CommandBinding &b : def.commands)
        if (b.role == role)
            return b.command;
    return {};
}

QString buttonText(std::string_view caption)
{
    return fromUtf8(caption).replace(QLatin1Char('&'), QLatin1String("&&"));
}

FormWidget::FormWidget(const Window &window, Application &app)
    : app_(app), def_(window.def()), name_(window.name()), designSize_(gui::designSize(window.def()))
{
    setObjectName(fromUtf8(window.name()));
    setWindowTitle(fromUtf8(window.def().caption));
    // Shown inside the program's one top-level window, which the screen
    // reader names; the content is named by the caption too.
    setAccessibleName(windowTitle());
    setFont(windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toColor(kWindowBackground));
    setPalette(palette);
    setAutoFillBackground(true);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The canvas has the layout's own size, in the middle of a larger room;
    // the room round it shows the form's background.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignCenter);
    canvas_ = new QWidget;
    canvas_->setObjectName(QStringLiteral("canvas"));
    canvas_->resize(designSize_);
    scroll_->setWidget(canvas_); // the scroll area fills it with the window's background
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);

    // Table order is creation order, and so the default focus order.
    for (const ControlState &state : window.controls())
        controls_.push_back({state.row, makeControl(state)});
    setTabOrder(window.def());
    nameValueLabels(*this);
    resize(twipsToPixels(window.def().clientWidth), twipsToPixels(window.def().clientHeight));

    // Esc is the window's way back to the menu, as its "Ritorna" button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FormWidget::leave);
}

void FormWidget::leave()
{
    // An Esc meant for a prompt that has not yet taken the focus.
    if (QApplication::activeModalWidget())
        return;
    const std::string_view back = commandFor(def_, CommandRole::Return);
    if (!back.empty())
        app_.click(name_, back);
}

void FormWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitRoom();
}

void FormWidget::fitRoom()
{
    setLayoutScale(zoom_ * fittingScale(designSize_, size()));
}

void FormWidget::setZoom(double zoom)
{
    zoom_ = zoom;
    fitRoom();
}

void FormWidget::setLayoutScale(double scale)
{
    if (scale == scale_)
        return;
    scale_ = scale;
    // Rounded down, so that a layout that fits the room needs no scroll bar.
    canvas_->resize(static_cast<int>(designSize_.width() * scale), static_cast<int>(designSize_.height() * scale));
    fonts_.clear();
    for (const Control &c : controls_) {
        c.widget->setGeometry(controlRect(*c.row, scale));
        if (c.row->kind != ControlKind::Picture)
            c.widget->setFont(scaledFont(*c.row));
    }
}

QFont FormWidget::scaledFont(const ControlSpec &row)
{
    for (const ScaledFont &f : fonts_)
        if (f.family == row.font && f.size == row.fontSize && f.bold == row.bold)
            return f.font;
    QFont font = controlFont(row, scale_);
    if (scale_ != 1.0) {
        // Text sizes snap to whole pixels, so the size asked for can draw
        // wider than the layout scaled, and a caption that just fits as
        // designed would be cut. A little smaller until the text is no wider
        // than scaled.
        static const QString sample = QStringLiteral("Numero di anni (A)      = 0123456789, VALORE FUTURO");
        const double wanted = QFontMetricsF(controlFont(row), canvas_).horizontalAdvance(sample) * scale_;
        double size = font.pointSizeF();
        for (int step = 0; step < 10 && QFontMetricsF(font, canvas_).horizontalAdvance(sample) > wanted; ++step) {
            size *= 0.98;
            font.setPointSizeF(size);
        }
    }
    fonts_.push_back({row.font, row.fontSize, row.bold, font});
    return font;
}

void FormWidget::focusStart()
{
    std::string_view start = commandFor(def_, CommandRole::DataEntry);
    if (start.empty())
        start = commandFor(def_, CommandRole::Go);
    if (start.empty() && !def_.tabOrder.empty())
        start = def_.tabOrder.front();
    if (QWidget *w = control(start))
        w->setFocus(Qt::OtherFocusReason);
}

QWidget *FormWidget::makeControl(const ControlState &state)
{
    const ControlSpec &row = *state.row;
    const QString caption = fromUtf8(state.caption);
    const QString form = fromUtf8(name_);
    const QString control = fromUtf8(row.name);
    QWidget *widget = nullptr;
    switch (row.kind) {
    case ControlKind::Label: {
        auto *label = new QLabel(canvas_);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignTop | (row.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft));
        label->setText(caption);
        fillBackground(*label, row.background, row.color);
        widget = label;
        break;
    }
    case ControlKind::Option: {
        std::function<void()> enter;
        if (const std::string_view go = commandFor(def_, CommandRole::Go); !go.empty())
            enter = [this, form, go = std::string(go)] { app_.click(form.toStdString(), go); };
        auto *option = new OptionButton(buttonText(state.caption), canvas_, std::move(enter));
        option->setChecked(state.value != 0);
        fillBackground(*option, row.background, row.color);
        // All options are children of the canvas: one exclusive group.
        connect(option, &QRadioButton::toggled, this, [this, control](bool on) {
            if (on)
                app_.selectOption(control.toStdString());
        });
        widget = option;
        break;
    }
    case ControlKind::Check: {
        auto *check = new CheckButton(buttonText(state.caption), canvas_);
        check->setChecked(state.value != 0);
        fillBackground(*check, row.background, row.color);
        connect(check, &QCheckBox::toggled, this, [this, form, control](bool on) {
            app_.setCheck(form.toStdString(), control.toStdString(), on ? 1 : 0);
        });
        widget = check;
        break;
    }
    case ControlKind::Command: {
        auto *button = new CommandButton(buttonText(state.caption), canvas_);
        button->setAutoDefault(false);
        // Drawn as the default button: the one Enter on an option presses.
        button->setDefault(row.name == commandFor(def_, CommandRole::Go));
        if (row.background || row.color) {
            QPalette palette = button->palette();
            const QColor face = row.background ? toColor(*row.background) : palette.color(QPalette::Button);
            palette.setColor(QPalette::Button, face);
            palette.setColor(QPalette::ButtonText, textColourOn(face, row.color));
            button->setPalette(palette);
        }
        connect(button, &QPushButton::clicked, this,
                [this, form, control] { app_.click(form.toStdString(), control.toStdString()); });
        widget = button;
        break;
    }
    case ControlKind::Picture: {
        auto *picture = new QLabel(canvas_);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Drawn over the whole control, which has the image's own size in
        // the design, so it scales with the layout; a missing image leaves
        // the place empty.
        const QPixmap pixmap(QStringLiteral(":/images/") + fromUtf8(row.picture));
        if (!pixmap.isNull())
            picture->setPixmap(pixmap);
        picture->setScaledContents(true);
        widget = picture;
        break;
    }
    }
    widget->setObjectName(control);
    widget->setFont(controlFont(row));
    widget->setGeometry(controlRect(row));
    widget->setAccessibleName(caption);
    return widget;
}

void FormWidget::setTabOrder(const WindowDef &def)
{
    QWidget *previous = nullptr;
    for (std::string_view name : def.tabOrder) {
        QWidget *next = control(name);
        if (!next)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

QWidget *FormWidget::control(std::string_view name) const
{
    for (const Control &c : controls_)
        if (c.row->name == name)
            return c.widget;
    return nullptr;
}

void FormWidget::setCaption(const ControlState &state)
{
    QWidget *widget = control(state.row->name);
    if (!widget)
        return;
    const QString caption = fromUtf8(state.caption);
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(buttonText(state.caption));
    captionChanged(*this, *state.row, caption);
}

void FormWidget::setValue(const ControlState &state)
{
    // Set from the core (a script, a reopened result): the widget follows
    // without telling the core again.
    if (auto *button = qobject_cast<QAbstractButton *>(control(state.row->name))) {
        const QSignalBlocker quiet(button);
        button->setChecked(state.value != 0);
    }
}

void FormWidget::closeEvent(QCloseEvent *event)
{
    event->ignore();
    app_.close(name_);
}

} // namespace velmora::gui
