// SPDX-License-Identifier: GPL-3.0-or-later
// The history on paper: the entries the window shows (its search applied),
// newest first, as a table of time, topic, result and data with its header on
// every page and "Pagina k di n" at the foot of each. Rows are read from the
// store as they are painted, never all kept.
#pragma once

#include "history/store.h"
#include "qt/printing/printing.h"
#include "qt/printing/schedule_report.h"

#include <QLocale>
#include <QString>

#include <optional>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace velmora::gui {

// A recorded UTC time in the user's format and time zone, the year in four
// digits; any other text as it is.
QString historyTimeText(const std::string &utc, const QLocale &locale);

// Paints the matching entries from the top of the first page. The painter
// must be active on device. False when the store could not be read to the end
// or progress (told of each page's rows) stopped it.
bool paintHistory(QPainter &painter, QPagedPaintDevice &device, const history::Store &store,
                  const history::Filter &filter, const QLocale &locale, const DocumentProgress &progress = {});

// "Stampa…": the print dialog over parent, on the printer's default paper and
// colour mode, then the entries, a long history with its progress and
// "Annulla" (a history of years is thousands of pages). nullopt when the user
// cancels either.
std::optional<PrintResult> printHistory(QWidget *parent, const history::Store &store, const history::Filter &filter,
                                        const QLocale &locale);

} // namespace velmora::gui
