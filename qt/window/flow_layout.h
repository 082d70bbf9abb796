// SPDX-License-Identifier: GPL-3.0-or-later
// A row of buttons that goes on to another line where the window is narrower
// than the row: on a small screen or at a large scale every button keeps its
// whole caption, and the window's minimum width is that of its widest button.
#pragma once

#include <QLayout>
#include <QList>

namespace velmora::gui {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in rect (only measures when place is false) and
    // returns the height they take.
    int arrange(const QRect &rect, bool place) const;
    int horizontalGap() const;
    int verticalGap() const;

    QList<QLayoutItem *> items_;
};

} // namespace velmora::gui
