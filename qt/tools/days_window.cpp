// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/days_window.h"

#include "export/days_report.h"
#include "messages/messages.h"
#include "qt/app/appearance.h"
#include "qt/dialogs/files.h"
#include "qt/dialogs/help_dialogs.h"
#include "qt/printing/printing.h"
#include "qt/tools/tool_window_keys.h"
#include "qt/window/accessibility.h"
#include "qt/window/text.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::gui {

namespace m = messages;

// Lets the user count the days between two dates and add days or months to the first one. The
// typed texts go through edited() into sheet_, which keeps the accepted values and gives the
// figures; showFigures() then writes them as a small table and has them announced. setSheet() goes
// the other way, from a ready sheet into the fields. Copying and the PDF build their report from
// sheet_, not from the texts on screen. A refused entry, a failed copy and the text exportPdf()
// returns are shown in refusal_.
DaysWindow::DaysWindow(Separators separators, QWidget *parent) : QWidget(parent), separators_(separators)
{
    setObjectName(QStringLiteral("days"));
    setWindowTitle(fromUtf8(m::kDaysTitle));
    announceAsWindow(*this);
    auto *title = new QLabel(fromUtf8(m::kDaysTitle));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);

    const auto edit = [](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setPlaceholderText(QStringLiteral("25/12/2026"));
        e->setMaximumWidth(160);
        return e;
    };
    from_ = edit("from");
    to_ = edit("to");
    count_ = edit("count");
    // Replaces the date placeholder that edit() set, since this field takes a number.
    count_->setPlaceholderText(QStringLiteral("30"));
    // Its row's caption is the form's, beside the count and its unit.
    count_->setAccessibleName(fromUtf8(m::kDaysAdd));
    unit_ = new QComboBox;
    unit_->setObjectName(QStringLiteral("unit"));
    // The order of the two items matters: edited() and setSheet() take index 0 for days and index
    // 1 for months.
    unit_->addItem(fromUtf8(m::kDaysUnitDays));
    unit_->addItem(fromUtf8(m::kDaysUnitMonths));
    auto *step = new QHBoxLayout;
    step->addWidget(count_);
    step->addWidget(unit_);
    step->addStretch();

    auto *form = new QFormLayout;
    form->addRow(fromUtf8(m::kDaysFrom), from_);
    form->addRow(fromUtf8(m::kDaysTo), to_);
    form->addRow(fromUtf8(m::kDaysAdd), step);

    results_ = new QLabel;
    results_->setObjectName(QStringLiteral("results"));
    results_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    refusal_ = new QLabel;
    refusal_->setObjectName(QStringLiteral("refusal"));
    refusal_->setWordWrap(true);
    colourAsWarning(*refusal_);
    auto *close = new QPushButton(withMnemonic(m::kFlowsClose, u'h'));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *copy = new QPushButton(withMnemonic(m::kActionCopy, u'C'));
    copy->setObjectName(QStringLiteral("copy"));
    connect(copy, &QPushButton::clicked, this, &DaysWindow::copyAll);
    auto *pdf = new QPushButton(withMnemonic(m::kActionExportPdf, u'P'));
    pdf->setObjectName(QStringLiteral("pdf"));
    connect(pdf, &QPushButton::clicked, this, &DaysWindow::exportPdfReport);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addWidget(results_);
    layout->addWidget(refusal_);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(pdf);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Read on Enter or when the focus leaves the field, so a half-typed date is not refused at
    // each key.
    for (QLineEdit *e : {from_, to_, count_})
        connect(e, &QLineEdit::editingFinished, this, &DaysWindow::edited);
    // Connected after the items are in: adding the first one moves the index from -1 to 0, which
    // would call edited() before the window is complete.
    connect(unit_, &QComboBox::currentIndexChanged, this, &DaysWindow::edited);
    resize(560, 420);
    showFigures(sheet_.figures(separators_));
}

void DaysWindow::setSheet(const dates::DaySheet &sheet)
{
    sheet_ = sheet;
    // A value the sheet lacks leaves its field empty, and edited() skips empty fields.
    from_->setText(sheet_.from() ? fromUtf8(dates::formatDate(*sheet_.from())) : QString());
    to_->setText(sheet_.to() ? fromUtf8(dates::formatDate(*sheet_.to())) : QString());
    count_->setText(sheet_.stepCount() ? QString::number(*sheet_.stepCount()) : QString());
    // A change of index runs edited() from inside this call, so the three fields must already hold
    // the new sheet's texts.
    unit_->setCurrentIndex(sheet_.step() == dates::Step::Days ? 0 : 1);
    refusal_->clear();
    showFigures(sheet_.figures(separators_));
}

// Offers the fields to the sheet, then shows whatever figures the sheet gives, after a refusal
// too.
void DaysWindow::edited()
{
    std::string failure;
    // The first refusal ends the reading: if the first date is refused, the second date and the
    // count are not offered, and the user sees one reason at a time.
    const auto take = [&failure](QLineEdit *e, const std::function<std::string(std::string_view)> &set) {
        if (!e->text().trimmed().isEmpty() && failure.empty())
            failure = set(e->text().toStdString());
    };
    take(from_, [this](std::string_view t) { return sheet_.setFrom(t); });
    take(to_, [this](std::string_view t) { return sheet_.setTo(t); });
    // The unit travels with the count, so a unit chosen while the count is empty does not reach
    // the sheet.
    take(count_, [this](std::string_view t) {
        return sheet_.setStep(t, unit_->currentIndex() == 0 ? dates::Step::Days : dates::Step::Months);
    });
    // With no failure the text is empty, which clears an earlier refusal.
    refusal_->setText(fromUtf8(failure));
    showFigures(sheet_.figures(separators_));
    // The listener hears only of a reading without refusals that leaves both dates set.
    if (failure.empty() && listener_ && sheet_.from() && sheet_.to())
        listener_(sheet_);
}

void DaysWindow::showFigures(const dates::DayFigures &f)
{
    QString html = QStringLiteral("<table cellspacing=4>");
    const auto row = [&html](std::string_view name, const std::string &value) {
        // Both places are filled by one arg() call, so a "%1" inside a name would stay as it is.
        // The texts are escaped because the label shows HTML.
        html += QStringLiteral("<tr><td>%1</td><td><b>%2</b></td></tr>")
                    .arg(fromUtf8(name).toHtmlEscaped(), fromUtf8(value).toHtmlEscaped());
    };
    const std::string missing(m::kDaysMissing);
    row(m::kDaysActual, f.actual.empty() ? missing : f.actual);
    row(m::kDays360European, f.european360);
    row(m::kDays360Us, f.us360);
    row(m::kDaysAct360, f.actual360);
    row(m::kDaysAct365, f.actual365);
    row(m::kDaysAdded, f.added);
    results_->setText(html + QStringLiteral("</table>"));
    // The count and the date reached for a screen reader; the same again
    // (an edit that changes neither) is not told twice.
    announce(*this, fromUtf8(m::daysAnnouncement(f.actual, f.added)), Repeat::Never);
}

void DaysWindow::copyAll()
{
    // A session without a clipboard takes nothing: said, never left unsaid.
    if (!putOnClipboard(fromUtf8(copyText(daysReport(sheet_, separators_)))))
        refusal_->setText(fromUtf8(m::kCopyFailed));
}

void DaysWindow::exportPdfReport()
{
    // The button's ellipsis (U+2026) is taken off for the dialog's title.
    const QString path =
        QFileDialog::getSaveFileName(this, fromUtf8(m::kActionExportPdf).remove(QChar(0x2026)),
                                     suggestedFile(m::kDaysTitle, QStringLiteral(".pdf")), fromUtf8(m::kPdfFilter));
    // An empty path means the dialog was cancelled; the refusal shown stays.
    if (path.isEmpty())
        return;
    refusal_->setText(exportPdf(daysReport(sheet_, separators_), path, QLocale::system()));
}

} // namespace velmora::gui
