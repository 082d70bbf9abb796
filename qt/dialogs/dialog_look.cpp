// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/dialogs/dialog_look.h"

#include "messages/messages.h"
#include "qt/window/text.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWindow>

namespace velmora::gui {

namespace {

// The dialog's own title bar: its caption centred, a close box at the right.
// A press anywhere else on it hands the move to the compositor, the only one
// that may place a window on Wayland.
class TitleStrip final : public QWidget {
public:
    explicit TitleStrip(QDialog &dialog) : QWidget(&dialog)
    {
        setObjectName(QLatin1String(kDialogTitleStripName));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);

        caption_ = new QLabel(dialog.windowTitle(), this);
        caption_->setObjectName(QLatin1String(kDialogCaptionName));
        caption_->setAlignment(Qt::AlignCenter);
        caption_->setTextFormat(Qt::PlainText);
        QFont bold = caption_->font();
        bold.setBold(true);
        caption_->setFont(bold);

        close_ = new QToolButton(this);
        close_->setObjectName(QLatin1String(kDialogCloseButtonName));
        close_->setIcon(crossIcon());
        close_->setAutoRaise(true);
        // Out of the Tab chain, as a window manager's close box is: focus
        // starts in the dialog's own fields, and Esc closes from anywhere.
        close_->setFocusPolicy(Qt::NoFocus);
        close_->setAccessibleName(fromUtf8(messages::kDialogClose));
        close_->setAccessibleDescription(fromUtf8(messages::kDialogCloseDescription));
        close_->setToolTip(fromUtf8(messages::kDialogClose));
        // What the window system's close box does: a close event, which each
        // dialog answers as it answers Esc.
        connect(close_, &QToolButton::clicked, &dialog, &QWidget::close);

        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 2, 4, 2);
        // As wide as the close box, so that the caption sits in the middle.
        row->addSpacing(close_->sizeHint().width());
        row->addWidget(caption_, 1);
        row->addWidget(close_);
    }

    void setCaption(const QString &text) { caption_->setText(text); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            if (QWindow *native = window()->windowHandle())
                native->startSystemMove();
        }
        event->accept();
    }
    // A title bar's double click maximises elsewhere; here it does nothing.
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }

private:
    // A cross as tall as the caption's capitals, in the text's colour (the
    // style's own title-bar icon is a faint 10-pixel bitmap).
    QIcon crossIcon() const
    {
        const int side = fontMetrics().height();
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap(QSize(side, side) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::WindowText), qMax(1.5, side / 9.0), Qt::SolidLine, Qt::RoundCap));
        const qreal inset = side * 0.25;
        painter.drawLine(QPointF(inset, inset), QPointF(side - inset, side - inset));
        painter.drawLine(QPointF(inset, side - inset), QPointF(side - inset, inset));
        painter.end();
        return QIcon(pixmap);
    }

    QLabel *caption_ = nullptr;
    QToolButton *close_ = nullptr;
};

constexpr int kBorder = 1;

// Keeps a dialog at the size its contents need and, with an own frame, its
// title strip along the top and a thin border round it.
class LookKeeper final : public QObject {
public:
    LookKeeper(QDialog &dialog, TitleStrip *strip) : QObject(&dialog), dialog_(dialog), strip_(strip)
    {
        dialog.installEventFilter(this);
        if (strip_)
            reserveStrip();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &dialog_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the window is mapped: the window manager reads a
            // fixed size from the very first map, and drops resizing and
            // maximising for it.
            keepNeededSize();
            break;
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (strip_)
                reserveStrip();
            break;
        case QEvent::Resize:
            if (strip_)
                strip_->setGeometry(kBorder, kBorder, dialog_.width() - 2 * kBorder, stripHeight());
            break;
        case QEvent::WindowTitleChange:
            if (strip_)
                strip_->setCaption(dialog_.windowTitle());
            break;
        case QEvent::Paint:
            if (strip_) {
                // A frameless window has no shadow or edge from the
                // compositor: a line keeps it apart from what lies behind.
                QPainter painter(&dialog_);
                painter.setPen(dialog_.palette().color(QPalette::Dark));
                painter.drawRect(dialog_.rect().adjusted(0, 0, -1, -1));
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    int stripHeight() const { return strip_->sizeHint().height(); }

    // The dialog's own layout fills what lies below the strip.
    void reserveStrip() { dialog_.setContentsMargins(kBorder, kBorder + stripHeight(), kBorder, kBorder); }

    void keepNeededSize()
    {
        // A message box fixes its own size when shown, after its text has
        // been wrapped; the others follow their layout, which grows and
        // shrinks with each new label.
        if (qobject_cast<QMessageBox *>(&dialog_))
            return;
        if (QLayout *layout = dialog_.layout()) {
            layout->setSizeConstraint(QLayout::SetFixedSize);
            layout->activate();
        }
    }

    QDialog &dialog_;
    TitleStrip *strip_;
};

} // namespace

DialogFrame dialogFrameFor(QStringView platformName)
{
    // "wayland", "wayland-egl", "wayland-brcm"...: Qt draws the frame itself.
    return platformName.startsWith(u"wayland") ? DialogFrame::Own : DialogFrame::System;
}

void setDialogLook(QDialog &dialog)
{
    setDialogLook(dialog, dialogFrameFor(QGuiApplication::platformName()));
}

void setDialogLook(QDialog &dialog, const QString &title)
{
    setDialogLook(dialog);
    dialog.setWindowTitle(title);
}

void setDialogLook(QDialog &dialog, DialogFrame frame)
{
    if (frame == DialogFrame::Own)
        dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    else
        dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set explicitly: the program sets no application display name, which Qt
    // would append to every window caption.
    dialog.setWindowTitle(fromUtf8(messages::kAppTitle));
    dialog.setWindowModality(Qt::ApplicationModal);
    new LookKeeper(dialog, frame == DialogFrame::Own ? new TitleStrip(dialog) : nullptr);
}

std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
    box->setTextFormat(Qt::PlainText);
    setDialogLook(*box, title);
    return box;
}

void showWarning(QWidget *parent, const QString &title, const QString &text)
{
    makeMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent)->exec();
}

std::unique_ptr<QDialog> makeDialog(QWidget *parent, const QString &title)
{
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(title);
    setDialogLook(*dialog, title);
    return dialog;
}

} // namespace velmora::gui
