// SPDX-License-Identifier: GPL-3.0-or-later
// The window "CONFRONTA OFFERTE": two to four plans in columns (instalment,
// term, TAEG, total interest, total cost of credit, total amount due), the
// cheapest marked, and a chart of their debts year by year; the offers can be
// written as a workbook (.xlsx).
#pragma once

#include "calculators/loan/plan_session.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velmora::gui {

// The debt of each offer at the end of each year, one line an offer.
class BalanceChart : public QWidget {
public:
    explicit BalanceChart(QWidget *parent = nullptr);
    void setOffers(const PlanComparison &comparison);
    // The colour of an offer's line and legend, readable on the chart's
    // background in the theme in use.
    QColor lineColour(std::size_t offer) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<std::vector<Cents>> lines_;
    std::optional<std::size_t> cheapest_;
};

class CompareWindow : public QWidget {
public:
    CompareWindow(PlanComparison &comparison, Separators separators, QWidget *parent = nullptr);
    // Shows the comparison as it is now.
    void refresh();

private:
    void exportWorkbook();

    PlanComparison &comparison_;
    Separators sep_;
    QTableWidget *table_ = nullptr;
    QLabel *note_ = nullptr;
    BalanceChart *chart_ = nullptr;
    QPushButton *exportXlsx_ = nullptr;
};

} // namespace velmora::gui
