// SPDX-License-Identifier: GPL-3.0-or-later
// The "Giorni tra due date" window: two dates, a number of days or months to
// add to the first, and every count the core's DaySheet gives; "Copia" and
// "Esporta PDF…" carry the core's report of them.
#pragma once

#include "dates/day_sheet.h"
#include "values/calc_value.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace velmora::gui {

class DaysWindow : public QWidget {
public:
    explicit DaysWindow(Separators separators, QWidget *parent = nullptr);

    // The sheet a script drives, copied in.
    void setSheet(const dates::DaySheet &sheet);
    const dates::DaySheet &sheet() const { return sheet_; }
    // Told of each change the user made that gives the counts.
    void setListener(std::function<void(const dates::DaySheet &)> l) { listener_ = std::move(l); }

private:
    void edited();
    void copyAll();
    void exportPdfReport();
    void showFigures(const dates::DayFigures &f);

    dates::DaySheet sheet_;
    Separators separators_;
    QLineEdit *from_ = nullptr;
    QLineEdit *to_ = nullptr;
    QLineEdit *count_ = nullptr;
    QComboBox *unit_ = nullptr;
    QLabel *results_ = nullptr;
    QLabel *refusal_ = nullptr;
    std::function<void(const dates::DaySheet &)> listener_;
};

} // namespace velmora::gui
