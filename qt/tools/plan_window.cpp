// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/plan_window.h"

#include "export/plan_csv.h"
#include "export/plan_workbook.h"
#include "messages/messages.h"
#include "qt/dialogs/dialog_look.h"
#include "qt/dialogs/files.h"
#include "qt/printing/plan_report.h"
#include "qt/tools/tool_window_keys.h"
#include "qt/window/text.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace velmora::gui {
namespace {

namespace m = messages;

} // namespace

PlanModel::PlanModel(Separators separators, QObject *parent) : QAbstractTableModel(parent), sep_(separators) {}

void PlanModel::setPlan(std::shared_ptr<const Plan> plan)
{
    beginResetModel();
    plan_ = std::move(plan);
    endResetModel();
}

int PlanModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !plan_ ? 0 : static_cast<int>(plan_->rows().size());
}

int PlanModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PlanModel::data(const QModelIndex &index, int role) const
{
    if (!plan_ || !index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const PlanRow &r = plan_->rows()[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case Number:
        return QString::number(r.number);
    case Instalment:
        return fromUtf8(centsText(r.instalment, sep_));
    case Principal:
        return fromUtf8(centsText(r.principal, sep_));
    case Interest:
        return fromUtf8(centsText(r.interest, sep_));
    case Costs:
        return fromUtf8(centsText(r.costs, sep_));
    case Rate:
        return fromUtf8(percentText(r.tan, sep_));
    case Extra:
        return fromUtf8(centsText(r.extra, sep_));
    case Balance:
        return fromUtf8(centsText(r.balance, sep_));
    }
    return {};
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const std::string_view columns[] = {m::kColumnPeriod, m::kColumnInstalment, m::kColumnPrincipal, m::kColumnInterest,
                                        m::kColumnCosts,  m::kColumnRate,       m::kColumnExtra,     m::kColumnBalance};
    return section >= 0 && section < ColumnCount ? fromUtf8(columns[section]) : QVariant();
}

PlanConditionsFrame::PlanConditionsFrame(Separators separators, QWidget *parent) : QWidget(parent), sep_(separators)
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    for (const PlanFieldInfo &f : planFields()) {
        if (f.field == PlanField::Method || f.field == PlanField::Rounding || f.field == PlanField::FeeWithheld ||
            f.field == PlanField::PreTechnicalApart) {
            auto *box = new QComboBox(this);
            if (f.field == PlanField::Method) {
                box->addItem(fromUtf8(m::kPlanMethodFrench), QStringLiteral("francese"));
                box->addItem(fromUtf8(m::kPlanMethodItalian), QStringLiteral("italiana"));
            } else if (f.field == PlanField::Rounding) {
                box->addItem(fromUtf8(m::kPlanRoundingWindow), QStringLiteral("window"));
                box->addItem(fromUtf8(m::kPlanRoundingCents), QStringLiteral("cents"));
            } else {
                box->addItem(fromUtf8(m::kNo), QStringLiteral("0"));
                box->addItem(fromUtf8(m::kYes), QStringLiteral("1"));
            }
            connect(box, &QComboBox::currentIndexChanged, this, [this, box, field = f.field] {
                if (!showing_)
                    emit fieldEdited(field, box->currentData().toString(), true);
            });
            choices_[f.field] = box;
            form->addRow(fromUtf8(f.label), box);
            continue;
        }
        auto *edit = new QLineEdit(this);
        edit->setAlignment(Qt::AlignRight);
        edit->setAccessibleName(fromUtf8(f.label));
        if (f.field == PlanField::Penalty)
            edit->setToolTip(fromUtf8(m::kPlanHelpPenalty));
        connect(edit, &QLineEdit::textEdited, this,
                [this, field = f.field](const QString &text) { emit fieldEdited(field, text, false); });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field = f.field] {
            if (!showing_ && edit->isModified()) {
                edit->setModified(false);
                emit fieldEdited(field, edit->text(), true);
            }
        });
        edits_[f.field] = edit;
        form->addRow(fromUtf8(f.label), edit);
    }

    // Rate changes and early repayments: after instalment n, a value, and
    // what is kept.
    auto *changeRow = new QHBoxLayout;
    auto *after = new QLineEdit(this);
    after->setPlaceholderText(QStringLiteral("n."));
    after->setAccessibleName(fromUtf8(m::kPlanFieldRateAfter));
    auto *value = new QLineEdit(this);
    value->setPlaceholderText(QStringLiteral("TAN / importo"));
    auto *keep = new QComboBox(this);
    keep->addItem(fromUtf8(m::kPlanKeepTerm), QStringLiteral("term"));
    keep->addItem(fromUtf8(m::kPlanKeepInstalment), QStringLiteral("instalment"));
    changeRow->addWidget(after);
    changeRow->addWidget(value);
    changeRow->addWidget(keep);
    layout->addLayout(changeRow);
    auto *buttons = new QHBoxLayout;
    auto *addRate = new QPushButton(fromUtf8(m::kPlanAddRateChange), this);
    auto *addExtra = new QPushButton(fromUtf8(m::kPlanAddExtra), this);
    auto *clear = new QPushButton(fromUtf8(m::kPlanClearChanges), this);
    buttons->addWidget(addRate);
    buttons->addWidget(addExtra);
    layout->addLayout(buttons);
    layout->addWidget(clear);
    connect(addRate, &QPushButton::clicked, this,
            [=, this] { emit rateChangeAdded(after->text(), value->text(), keep->currentData().toString()); });
    // For an early repayment "keep the term" is "reduce the instalment".
    connect(addExtra, &QPushButton::clicked, this, [=, this] {
        emit extraAdded(after->text(), value->text(),
                        keep->currentData().toString() == QStringLiteral("term") ? QStringLiteral("instalment")
                                                                                 : QStringLiteral("term"));
    });
    connect(clear, &QPushButton::clicked, this, &PlanConditionsFrame::changesCleared);
    changes_ = new QListWidget(this);
    changes_->setMaximumHeight(110);
    layout->addWidget(changes_);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #B00000"));
    layout->addWidget(problem_);
    layout->addStretch();
}

void PlanConditionsFrame::show(const PlanConditions &c)
{
    showing_ = true;
    for (auto &[field, edit] : edits_)
        if (!edit->hasFocus())
            edit->setText(fromUtf8(planFieldText(c, field, sep_)));
    for (auto &[field, box] : choices_)
        box->setCurrentIndex(box->findData(fromUtf8(planFieldText(c, field, sep_))));
    changes_->clear();
    for (const PlanRateChange &ch : c.rateChanges)
        changes_->addItem(QStringLiteral("%1 %2: %3 % (%4)")
                              .arg(fromUtf8(m::kPlanFieldRateAfter))
                              .arg(ch.after)
                              .arg(fromUtf8(percentText(ch.tan, sep_)),
                                   fromUtf8(ch.keep == RateKeep::Term ? m::kPlanKeepTerm : m::kPlanKeepInstalment)));
    for (const PlanExtra &e : c.extras)
        changes_->addItem(
            QStringLiteral("%1 %2: %3 (%4)")
                .arg(fromUtf8(m::kPlanFieldExtraAfter))
                .arg(e.after)
                .arg(fromUtf8(centsText(e.amount, sep_)),
                     fromUtf8(e.mode == ExtraMode::ShorterTerm ? m::kExtraShorterTerm : m::kExtraLowerInstalment)));
    showing_ = false;
}

void PlanConditionsFrame::setProblem(const QString &text)
{
    problem_->setText(text);
}

PlanWindow::PlanWindow(Separators separators, std::function<void(const Plan &)> record,
                       std::function<void(const Plan &)> compare, QWidget *parent)
    : QWidget(parent), sep_(separators), record_(std::move(record)), compare_(std::move(compare))
{
    setWindowTitle(fromUtf8(m::kPlanTitle));
    announceAsWindow(*this);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(fromUtf8(m::kPlanExportCsv), this, &PlanWindow::exportCsv);
    file->addAction(fromUtf8(m::kActionExportXlsx), this, &PlanWindow::exportWorkbook);
    file->addAction(QStringLiteral("Esporta &PDF…"), this, &PlanWindow::exportPdf);
    file->addAction(QStringLiteral("&Stampa…"), this, &PlanWindow::printWithDialog);
    file->addAction(QStringLiteral("&Chiudi"), this, &QWidget::close);
    QMenu *edit = bar->addMenu(QStringLiteral("&Modifica"));
    edit->addAction(QStringLiteral("&Copia"), this,
                    [this] { QApplication::clipboard()->setText(QString::fromStdString(copyText())); });
    QMenu *tools = bar->addMenu(QStringLiteral("S&trumenti"));
    tools->addAction(fromUtf8(m::kPlanAddToCompare), this, [this] {
        if (plan_ && compare_)
            compare_(*plan_);
    });

    auto *split = new QSplitter(this);
    layout->addWidget(split);
    frame_ = new PlanConditionsFrame(separators, this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(frame_);
    scroll->setWidgetResizable(true);
    // The whole frame is seen beside the table: no field cut off.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(frame_->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4);
    split->addWidget(scroll);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    summary_ = new QLabel(right);
    summary_->setTextFormat(Qt::RichText);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rightLayout->addWidget(summary_);
    table_ = new QTableView(right);
    model_ = new PlanModel(separators, table_);
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    leaveTableByTab(*table_);
    rightLayout->addWidget(table_, 1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    resize(1200, 720);

    connect(frame_, &PlanConditionsFrame::fieldEdited, this, [this](PlanField field, const QString &text, bool final) {
        PlanConditions c = conditions_;
        try {
            setPlanField(c, field, text.toStdString(), sep_);
        } catch (const CalcFailure &failure) {
            frame_->setProblem(fromUtf8(failure.what()));
            return;
        }
        frame_->setProblem({});
        conditions_ = std::move(c);
        request(final);
    });
    connect(frame_, &PlanConditionsFrame::rateChangeAdded, this,
            [this](const QString &after, const QString &tan, const QString &keep) {
                try {
                    conditions_.rateChanges.push_back(
                        readRateChange(after.toStdString(), tan.toStdString(), keep.toStdString(), sep_));
                } catch (const CalcFailure &failure) {
                    frame_->setProblem(fromUtf8(failure.what()));
                    return;
                }
                frame_->show(conditions_);
                request(true);
            });
    connect(frame_, &PlanConditionsFrame::extraAdded, this,
            [this](const QString &after, const QString &amount, const QString &reduce) {
                try {
                    conditions_.extras.push_back(
                        readExtra(after.toStdString(), amount.toStdString(), reduce.toStdString(), sep_));
                } catch (const CalcFailure &failure) {
                    frame_->setProblem(fromUtf8(failure.what()));
                    return;
                }
                frame_->show(conditions_);
                request(true);
            });
    connect(frame_, &PlanConditionsFrame::changesCleared, this, [this] {
        conditions_.rateChanges.clear();
        conditions_.extras.clear();
        conditions_.penaltyPercent = 0;
        frame_->show(conditions_);
        request(true);
    });
    worker_ = std::make_unique<PlanWorker>(*this, [this](PlanOutcome o) { received(std::move(o)); });
    showSummary();
}

PlanWindow::~PlanWindow() = default;

void PlanWindow::setConditions(const PlanConditions &c)
{
    conditions_ = c;
    frame_->show(conditions_);
    frame_->setProblem({});
    request(false);
}

void PlanWindow::request(bool record)
{
    recordNext_ = recordNext_ || record;
    worker_->request(conditions_);
    summary_->setText(summary_->text() + QStringLiteral("<p><i>%1</i></p>").arg(fromUtf8(m::kPlanComputing)));
}

void PlanWindow::waitForPlan()
{
    const std::uint64_t wanted = worker_->latest();
    while (shownTicket_ != wanted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
}

void PlanWindow::received(PlanOutcome o)
{
    shownTicket_ = o.ticket;
    if (!o.plan) {
        // A change the plan cannot follow is said beside the conditions; the
        // last plan stays in the table until the conditions give one again.
        frame_->setProblem(fromUtf8(o.problem));
        problem_ = o.problem;
        showSummary();
        return;
    }
    problem_.clear();
    frame_->setProblem({});
    plan_ = std::move(o.plan);
    model_->setPlan(plan_);
    showSummary();
    if (recordNext_ && record_) {
        std::vector<std::string> texts = planConditionTexts(plan_->conditions(), sep_);
        if (texts != recorded_) {
            recorded_ = std::move(texts);
            record_(*plan_);
        }
    }
    recordNext_ = false;
}

void PlanWindow::showSummary()
{
    if (!plan_) {
        summary_->setText(
            QStringLiteral("<b>%1</b><p>%2</p>").arg(fromUtf8(m::kPlanTitle), fromUtf8(problem_).toHtmlEscaped()));
        return;
    }
    const PlanSummary &s = plan_->summary();
    const auto money = [&](Cents c) { return fromUtf8(centsText(c, sep_)); };
    QString h = QStringLiteral("<table cellspacing=4>");
    const auto line = [&](std::string_view name, const QString &value, bool strong = false) {
        h += QStringLiteral("<tr><td>%1</td><td align=right>%2%3%4</td></tr>")
                 .arg(fromUtf8(name), strong ? QStringLiteral("<b>") : QString(), value,
                      strong ? QStringLiteral("</b>") : QString());
    };
    line(m::kPlanTaeg, s.taeg ? fromUtf8(taegText(s.taeg, sep_)) + QStringLiteral(" %") : fromUtf8(m::kPlanTaegNone),
         true);
    line(m::kSummaryInstalment, money(s.instalment), true);
    line(m::kSummaryInstalments, QString::number(s.rows));
    line(m::kSummaryLastInstalment, money(s.last));
    line(m::kPlanPaidOut, money(s.paidOut));
    line(m::kSummaryTotalInterest, money(s.interest));
    line(m::kPlanTotalCost, money(s.totalCost), true);
    line(m::kPlanTotalDue, money(s.totalDue));
    if (s.extraPaid) {
        line(m::kSummaryExtraPaid, money(s.extraPaid));
        line(m::kPlanPenalties, money(s.penalties));
        line(m::kSummaryInterestSaved, money(s.interestSaved));
    }
    line(m::kPlanRoundingInForce,
         fromUtf8(s.rounding == PlanRounding::Window ? m::kPlanRoundingWindow : m::kPlanRoundingCents));
    h += QStringLiteral("</table>");
    if (s.instalmentShortFrom)
        h += QStringLiteral("<p>%1%2.</p>").arg(fromUtf8(m::kPlanInstalmentShort)).arg(s.instalmentShortFrom);
    if (!s.taeg)
        h += QStringLiteral("<p>%1</p>").arg(fromUtf8(m::kPlanNoTaeg));
    summary_->setText(h);
}

std::string PlanWindow::copyText() const
{
    return plan_ ? copyPlanText(*plan_, sep_) : std::string();
}

std::string PlanWindow::writePdf(const QString &path) const
{
    if (!plan_)
        return problem_;
    return writePlanPdf(*plan_, sep_, path).toStdString();
}

void PlanWindow::printWithDialog()
{
    if (!plan_)
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument doc;
    doc.setHtml(planSheetHtml(*plan_, sep_));
    doc.print(&printer);
}

void PlanWindow::exportCsv()
{
    if (!plan_)
        return;
    const QString path = QFileDialog::getSaveFileName(this, fromUtf8(m::kPlanExportCsv),
                                                      documentsFolder() + QStringLiteral("/piano.csv"),
                                                      QStringLiteral("File CSV (*.csv)"));
    if (path.isEmpty())
        return;
    const ExportResult written = writePlanCsv(*plan_, path.toStdString(), sep_);
    if (written.status == ExportStatus::Failed)
        showWarning(this, fromUtf8(m::kAppTitle), fromUtf8(written.message));
}

void PlanWindow::exportWorkbook()
{
    if (!plan_)
        return;
    const QString path =
        QFileDialog::getSaveFileName(this, fromUtf8(m::kActionExportXlsx).remove(QChar(0x2026)),
                                     documentsFolder() + QStringLiteral("/piano.xlsx"), fromUtf8(m::kXlsxFilter));
    if (path.isEmpty())
        return;
    const ExportResult written = writePlanWorkbook(*plan_, path.toStdString(), sep_);
    if (written.status == ExportStatus::Failed)
        showWarning(this, fromUtf8(m::kAppTitle), fromUtf8(written.message));
}

void PlanWindow::exportPdf()
{
    if (!plan_)
        return;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Esporta PDF"),
                                                      documentsFolder() + QStringLiteral("/piano.pdf"),
                                                      QStringLiteral("Documenti PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (const std::string failure = writePdf(path); !failure.empty())
        showWarning(this, fromUtf8(m::kAppTitle), fromUtf8(failure));
}

} // namespace velmora::gui
