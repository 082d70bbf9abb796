// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/printing/printing.h"

#include "messages/messages.h"
#include "qt/app/appearance.h"
#include "qt/printing/report_painter.h"
#include "qt/window/form_widget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThreadPool>

#include "export/atomic_file.h"
#include "qt/printing/cups_library.h"
#include "qt/window/text.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace velmora::gui {

namespace {

PrintResult result(PrintStatus status, std::string_view message, int job = 0)
{
    return {status, fromUtf8(message), job};
}

// The resolution of the documents sent to the printer: text and rectangles
// are vectors whatever it is; it only rounds positions and font sizes.
constexpr int kResolution = 1200;

// The report's margins: 20 mm, 15 mm at top and bottom.
const QMarginsF kReportMargins(20, 15, 20, 15);

// The report's page: on paper (A4 for a file), portrait, with its margins.
QPageLayout reportLayout(const QPageSize &paper = QPageSize(QPageSize::A4))
{
    return QPageLayout(paper, QPageLayout::Portrait, kReportMargins, QPageLayout::Millimeter);
}

// One PDF document in memory: what the print server gets. Empty when the
// painting fails or stops (then stopped says so).
QByteArray renderPdf(const QPageLayout &layout, const QString &title, const PaintDocument &paint,
                     bool *stopped = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(layout);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Velmora"));
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        const bool whole = paint(painter, writer);
        if (!painter.end() || !whole) {
            if (stopped)
                *stopped = !whole;
            return {};
        }
    }
    return buffer.data();
}

// --- The print server ---------------------------------------------------

// The library, once findDest() has found a queue (which it cannot without it).
const CupsLibrary &cups()
{
    return *loadCups();
}

struct DestDeleter {
    void operator()(cups_dest_t *dest) const { cups().cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;

struct IppDeleter {
    void operator()(ipp_t *ipp) const { cups().ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// A queue by Qt's printer name ("queue" or "queue/instance"); the default
// queue for an empty name. Null when there is none or no server answers.
Dest findDest(const QString &printerName)
{
    if (!loadCups())
        return nullptr;
    if (printerName.isEmpty())
        return Dest(cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    const QByteArray name = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = printerName.section(QLatin1Char('/'), 1).toUtf8();
    return Dest(cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                        instance.isEmpty() ? nullptr : instance.constData()));
}

// The queue's default paper, A4 when it names none this library knows.
QPageSize defaultPaper(const cups_dest_t &dest)
{
    if (const char *media = cups().cupsGetOption("media", dest.num_options, dest.options)) {
        pwg_media_t *pwg = cups().pwgMediaForPWG(media);
        if (!pwg)
            pwg = cups().pwgMediaForPPD(media);
        if (!pwg)
            pwg = cups().pwgMediaForLegacy(media);
        if (pwg && pwg->width > 0 && pwg->length > 0)
            return QPageSize(QSizeF(pwg->width / 100.0, pwg->length / 100.0), QPageSize::Millimeter, QString(),
                             QPageSize::FuzzyMatch);
    }
    return QPageSize(QPageSize::A4);
}

// The job's state as the server now has it (ipp_jstate_t), 0 if unknown.
int jobState(int job)
{
    char uri[HTTP_MAX_URI];
    cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups().ippPort(),
                            "/jobs/%d", job);
    ipp_t *request = cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups().cupsUser());
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    const Ipp response(cups().cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response)
        return 0;
    ipp_attribute_t *state = cups().ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    return state ? cups().ippGetInteger(state, 0) : 0;
}

// Whether the queue is paused (printer-state "stopped"), asked afresh.
bool queueStopped(const char *queue)
{
    const Dest dest(cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue, nullptr));
    if (!dest)
        return false;
    const char *state = cups().cupsGetOption("printer-state", dest->num_options, dest->options);
    return state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
}

class Options {
public:
    Options() = default;
    Options(const Options &) = delete;
    Options &operator=(const Options &) = delete;
    ~Options() { cups().cupsFreeOptions(count_, options_); }
    bool has(const char *name) const { return cups().cupsGetOption(name, count_, options_) != nullptr; }
    void add(const char *name, const QByteArray &value)
    {
        count_ = cups().cupsAddOption(name, value.constData(), count_, &options_);
    }
    int count() const { return count_; }
    cups_option_t *options() const { return options_; }

private:
    int count_ = 0;
    cups_option_t *options_ = nullptr;
};

// Sends a PDF document to the queue as one job and tells what became of it:
// refused at creation, held on a paused queue or by the job's own hold, or
// accepted.
PrintResult submit(const cups_dest_t &dest, const QString &title, const QByteArray &pdf, Options &options,
                   std::string_view failed)
{
    // The user's own defaults for the queue (lpoptions) under the ones given,
    // as lp does; the queue's state attributes are not job options.
    for (int i = 0; i < dest.num_options; ++i) {
        const QByteArray option = dest.options[i].name;
        if (option.startsWith("printer-") || option.startsWith("marker-") || option == "device-uri" ||
            options.has(option.constData()))
            continue;
        options.add(option.constData(), dest.options[i].value);
    }
    const QByteArray name = title.toUtf8();
    const int job =
        cups().cupsCreateJob(CUPS_HTTP_DEFAULT, dest.name, name.constData(), options.count(), options.options());
    if (job == 0) {
        const ipp_status_t status = cups().cupsLastError();
        if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
            return result(PrintStatus::Refused, messages::kPrintRefused);
        if (status == IPP_STATUS_ERROR_NOT_FOUND)
            return result(PrintStatus::NoPrinter, messages::kNoDefaultPrinter);
        return result(PrintStatus::Failed, failed);
    }
    bool sent = cups().cupsStartDocument(CUPS_HTTP_DEFAULT, dest.name, job, name.constData(), CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    if (sent)
        sent = cups().cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size())) ==
               HTTP_STATUS_CONTINUE;
    // Always finish the request, so the connection is ready for the next one.
    const bool finished = cups().cupsFinishDocument(CUPS_HTTP_DEFAULT, dest.name) == IPP_STATUS_OK;
    if (!sent || !finished) {
        cups().cupsCancelJob2(CUPS_HTTP_DEFAULT, dest.name, job, 1);
        if (cups().cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
            return result(PrintStatus::Refused, messages::kPrintRefused);
        return result(PrintStatus::Failed, failed);
    }
    switch (jobState(job)) {
    case IPP_JSTATE_HELD:
        // Held by the job itself (a later hour, an authentication the server waits for).
        return result(PrintStatus::Held, queueStopped(dest.name) ? messages::kPrintHeld : messages::kPrintJobHeld, job);
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
        return result(PrintStatus::Failed, failed, job);
    case IPP_JSTATE_PENDING:
        if (queueStopped(dest.name))
            return result(PrintStatus::Held, messages::kPrintHeld, job);
        break;
    default:
        break;
    }
    return result(PrintStatus::Accepted, messages::kPrintSent, job);
}

// The options a print dialog leaves in the printer's CUPS engine (pairs of
// name and value: pages per sheet, banners, job priority...); Qt keeps them
// under this engine property.
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

void addDialogOptions(Options &options, QPrinter &printer)
{
    const QStringList pairs = printer.printEngine()->property(kCupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        options.add(pairs[i].toUtf8().constData(), pairs[i + 1].toUtf8());
    options.add("copies", QByteArray::number(std::max(1, printer.copyCount())));
    if (printer.copyCount() > 1)
        options.add("multiple-document-handling", printer.collateCopies() ? "separate-documents-collated-copies"
                                                                          : "separate-documents-uncollated-copies");
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.add("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
    case QPrinter::DuplexLongSide:
        options.add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.add("sides", "two-sided-short-edge");
        break;
    }
    if (printer.colorMode() == QPrinter::GrayScale)
        options.add("print-color-mode", "monochrome");
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        options.add("page-ranges", QByteArray::number(printer.fromPage()) + '-' +
                                       QByteArray::number(std::max(printer.fromPage(), printer.toPage())));
}

bool paintReportNow(QPainter &painter, QPagedPaintDevice &device, const Report &report)
{
    paintReport(painter, device, report, QLocale(), QDateTime::currentDateTime());
    return true;
}

} // namespace

QString documentName(std::string_view caption)
{
    return QStringLiteral("Velmora - ") + fromUtf8(caption).simplified();
}

void paintForm(QPainter &painter, const FormWidget &form, const QRectF &target)
{
    const QSize design = form.designSize();
    if (design.isEmpty() || target.isEmpty())
        return;
    const double scale = std::min(target.width() / design.width(), target.height() / design.height());
    painter.save();
    // Centred across the page, at its top.
    painter.translate(target.left() + (target.width() - design.width() * scale) / 2, target.top());
    painter.scale(scale, scale);
    form.canvas()->render(&painter, QPoint(), QRegion(QRect(QPoint(), design)),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();
}

PrintResult printForm(const Window &window)
{
    const Dest dest = findDest(QString());
    if (!dest)
        return result(PrintStatus::NoPrinter, messages::kNoDefaultPrinter);

    // The orientation in which the window comes out larger.
    const QSizeF design(designSize(window.def()));
    const QMarginsF margins(10, 10, 10, 10);
    QPageLayout layout(defaultPaper(*dest), QPageLayout::Portrait, margins, QPageLayout::Millimeter);
    const auto fit = [&](const QPageLayout &l) {
        const QSizeF area = l.paintRect(QPageLayout::Millimeter).size();
        return std::min(area.width() / design.width(), area.height() / design.height());
    };
    QPageLayout landscape = layout;
    landscape.setOrientation(QPageLayout::Landscape);
    if (fit(landscape) > fit(layout))
        layout = landscape;

    const QString title = documentName(window.def().caption);
    const QByteArray pdf = renderPdf(layout, title, [&window](QPainter &painter, QPagedPaintDevice &device) {
        paintWindow(painter, window, QRectF(0, 0, device.width(), device.height()));
        return true;
    });
    if (pdf.isEmpty())
        return result(PrintStatus::Failed, messages::kPrintFailed);
    Options options;
    return submit(*dest, title, pdf, options, messages::kPrintFailed);
}

std::optional<PrintResult> printDocument(QPrinter &printer, const QString &title, const PaintDocument &paint)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // "Print to file" in the dialog: Qt writes the file itself.
        if (printer.creator().isEmpty())
            printer.setCreator(QStringLiteral("Velmora"));
        QPainter painter;
        if (!painter.begin(&printer))
            return result(PrintStatus::Failed, messages::kPdfWriteFailed);
        const bool whole = paint(painter, printer);
        const bool ended = painter.end();
        if (!whole) {
            // Stopped part-way: no half document stays behind.
            QFile::remove(printer.outputFileName());
            return std::nullopt;
        }
        if (!ended)
            return result(PrintStatus::Failed, messages::kPdfWriteFailed);
        return result(PrintStatus::SavedToFile,
                      messages::printSavedToFile(QDir::toNativeSeparators(printer.outputFileName()).toStdString()));
    }
    const Dest dest = findDest(printer.printerName());
    if (!dest)
        return result(PrintStatus::NoPrinter, messages::kNoDefaultPrinter);
    const QString name = printer.docName().isEmpty() ? title : printer.docName();
    bool stopped = false;
    const QByteArray pdf = renderPdf(printer.pageLayout(), name, paint, &stopped);
    if (stopped)
        return std::nullopt;
    if (pdf.isEmpty())
        return result(PrintStatus::Failed, messages::kReportPrintFailed);
    Options options;
    addDialogOptions(options, printer);
    return submit(*dest, name, pdf, options, messages::kReportPrintFailed);
}

std::optional<PrintResult> printDocumentOnDefault(const QString &title, const PaintDocument &paint)
{
    const Dest dest = findDest(QString());
    if (!dest)
        return result(PrintStatus::NoPrinter, messages::kNoDefaultPrinter);
    bool stopped = false;
    // On the queue's own default paper (A4 or Letter), as the dialog would.
    const QByteArray pdf = renderPdf(reportLayout(defaultPaper(*dest)), title, paint, &stopped);
    if (stopped)
        return std::nullopt;
    if (pdf.isEmpty())
        return result(PrintStatus::Failed, messages::kReportPrintFailed);
    Options options;
    return submit(*dest, title, pdf, options, messages::kReportPrintFailed);
}

void prepareDocumentPrinter(QPrinter &printer, const QString &title)
{
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("Velmora"));
    // The printer's default paper and colour mode stay as its queue gives
    // them: only the orientation and the margins are the report's. Qt starts
    // every printer in colour, even on a queue that prints grey by default.
    // Without a queue (none, or a file) it stays in colour.
    if (const QPrinterInfo queue(printer); !queue.isNull())
        printer.setColorMode(queue.defaultColorMode());
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(kReportMargins, QPageLayout::Millimeter);
}

PrintResult printReport(const Report &report, QPrinter &printer)
{
    // A report is painted whole: it never stops part-way.
    return *printDocument(
        printer, documentName(report.caption),
        [&report](QPainter &painter, QPagedPaintDevice &device) { return paintReportNow(painter, device, report); });
}

PrintResult printReportOnDefault(const Report &report)
{
    return *printDocumentOnDefault(
        documentName(report.caption),
        [&report](QPainter &painter, QPagedPaintDevice &device) { return paintReportNow(painter, device, report); });
}

namespace {

// The printer and dialog of "Stampa…" or "Anteprima di stampa…", kept by the
// window they open over for the next opening: made at each one, the printer
// asked the print server for its queues and the dialog set itself up again
// every time before its first frame. The user's choices in the dialog (the
// printer, its paper, copies) stay for the run, as in one session of any
// editor. Without a parent they serve one opening.
template <typename Dialog> class KeptPrinting : public QObject {
public:
    explicit KeptPrinting(QWidget *parent) : QObject(parent), printer_(QPrinter::HighResolution)
    {
        dialog_ = new Dialog(&printer_, parent);
    }
    ~KeptPrinting() override { delete dialog_.data(); } // before the printer it points to

    QPrinter &printer() { return printer_; }
    Dialog &dialog() { return *dialog_; }
    // Whether the dialog has been shown before.
    bool used = false;
    // What the preview paints now; null between openings.
    const Report *report = nullptr;
    std::optional<PrintResult> *printed = nullptr;
    // What the preview's pages show: the report, the minute its heading
    // gives and the page it was laid out on. Shown again for the same, they
    // are not drawn again.
    struct Shown {
        Report report;
        qint64 minute = 0;
        QPageLayout layout;
        QString printer;
    };
    std::optional<Shown> shown;

    // The one of parent, made the first time.
    static KeptPrinting &of(QWidget *parent, const char *name, std::unique_ptr<KeptPrinting> &own)
    {
        if (parent)
            if (auto *kept = parent->findChild<KeptPrinting *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
                return *kept;
        auto *kept = new KeptPrinting(parent);
        kept->setObjectName(QString::fromLatin1(name));
        if (!parent)
            own.reset(kept);
        return *kept;
    }

private:
    QPrinter printer_;
    QPointer<Dialog> dialog_;
};

// The printer set up for this report. The queue's own colour mode is read
// once for each queue the printer is set to: reading it asks the print
// server, and a choice made in the dialog for the same queue stays.
void prepareKept(QPrinter &printer, QObject &kept, const Report &report)
{
    const QString title = documentName(report.caption);
    const QString queue = printer.printerName();
    if (kept.property("preparedFor").toString() == queue && !queue.isEmpty()) {
        printer.setDocName(title);
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(kReportMargins, QPageLayout::Millimeter);
        return;
    }
    prepareDocumentPrinter(printer, title);
    kept.setProperty("preparedFor", queue);
}

} // namespace

void preparePrinting()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    const QStringList folders = QCoreApplication::libraryPaths();
    QThreadPool::globalInstance()->start([folders] {
        // Opened with every symbol bound, and kept: when Qt opens the plugin
        // itself, it is already there.
        for (const QString &folder : folders)
            for (const QFileInfo &plugin :
                 QDir(folder + QStringLiteral("/printsupport")).entryInfoList({QStringLiteral("*.so")}, QDir::Files))
                ::dlopen(QFile::encodeName(plugin.absoluteFilePath()).constData(), RTLD_NOW | RTLD_LOCAL);
        loadCups();
    });
}

std::optional<PrintResult> printReportWithDialog(QWidget *parent, const Report &report)
{
    std::unique_ptr<KeptPrinting<QPrintDialog>> own;
    auto &kept = KeptPrinting<QPrintDialog>::of(parent, "keptPrintDialog", own);
    QPrinter &printer = kept.printer();
    prepareKept(printer, kept, report);
    // Each opening prints every page, as a new dialog would.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    QPrintDialog &dialog = kept.dialog();
    dialog.setWindowTitle(fromUtf8(messages::kPrintDialogTitle));
    kept.used = true;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printReport(report, printer);
}

std::optional<PrintResult> previewReport(QWidget *parent, const Report &report)
{
    using Kept = KeptPrinting<QPrintPreviewDialog>;
    std::unique_ptr<Kept> own;
    Kept &kept = Kept::of(parent, "keptPreview", own);
    QPrinter &printer = kept.printer();
    prepareKept(printer, kept, report);
    QPrintPreviewDialog &dialog = kept.dialog();
    dialog.setWindowTitle(fromUtf8(messages::kPreviewDialogTitle));
    if (!kept.used) {
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &kept, [&kept](QPrinter *target) {
            if (!kept.report)
                return;
            // The preview draws through its own engine (a picture); the print
            // button of the preview asks again with the printer's real engine,
            // and then the report goes to the print server like any other job.
            if (target->paintEngine() && target->paintEngine()->type() != QPaintEngine::Picture) {
                if (kept.printed)
                    *kept.printed = printReport(*kept.report, *target);
                return;
            }
            QPainter painter;
            if (painter.begin(target)) {
                const QDateTime now = QDateTime::currentDateTime();
                paintReport(painter, *target, *kept.report, QLocale(), now);
                painter.end();
                kept.shown =
                    Kept::Shown{*kept.report, now.toSecsSinceEpoch() / 60, target->pageLayout(), target->printerName()};
            }
        });
    }
    std::optional<PrintResult> printed;
    kept.report = &report;
    kept.printed = &printed;
    // The dialog draws its pages itself when first shown; shown again, it
    // is told to draw this report's, unless it shows them already.
    const auto sameRows = [](const std::vector<ReportRow> &a, const std::vector<ReportRow> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ReportRow &x, const ReportRow &y) {
            return x.caption == y.caption && x.value == y.value;
        });
    };
    const bool shown =
        kept.shown && kept.shown->report.caption == report.caption && kept.shown->report.formula == report.formula &&
        sameRows(kept.shown->report.results, report.results) && sameRows(kept.shown->report.data, report.data) &&
        kept.shown->minute == QDateTime::currentSecsSinceEpoch() / 60 && kept.shown->layout == printer.pageLayout() &&
        kept.shown->printer == printer.printerName();
    if (kept.used && !shown)
        if (auto *pages = dialog.findChild<QPrintPreviewWidget *>())
            pages->updatePreview();
    kept.used = true;
    dialog.exec();
    kept.report = nullptr;
    kept.printed = nullptr;
    return printed;
}

namespace {

// QPdfWriter's output, going through the program's one way of writing files.
class AtomicDevice final : public QIODevice {
public:
    explicit AtomicDevice(AtomicFile &file) : file_(file) { open(QIODevice::WriteOnly); }
    // The sentence of the first write that failed, or empty.
    const QString &failure() const { return failure_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!failure_.isEmpty())
            return -1;
        try {
            file_.write(std::string_view(data, static_cast<std::size_t>(size)));
        } catch (const FileFailure &f) {
            failure_ = QString::fromStdString(f.what());
            return -1;
        }
        return size;
    }

private:
    AtomicFile &file_;
    QString failure_;
};

} // namespace

QString writePdfDocument(const QString &path, const QString &title, const PaintDocument &paint)
{
    try {
        AtomicFile file(std::filesystem::path(QFile::encodeName(path).toStdString()));
        AtomicDevice device(file);
        bool painted = false;
        bool whole = true;
        {
            QPdfWriter writer(&device);
            writer.setResolution(kResolution);
            writer.setPageLayout(reportLayout());
            writer.setTitle(title);
            writer.setCreator(QStringLiteral("Velmora"));
            QPainter painter;
            if (painter.begin(&writer)) {
                whole = paint(painter, writer);
                painted = painter.end();
            }
        }
        if (!whole)
            return {}; // stopped by the user: nothing is written
        if (!device.failure().isEmpty())
            return device.failure();
        if (!painted)
            return fromUtf8(messages::kPdfWriteFailed);
        file.commit();
    } catch (const FileFailure &f) {
        return QString::fromStdString(f.what());
    }
    return {};
}

QString exportPdf(const Report &report, const QString &path, const QLocale &locale)
{
    return writePdfDocument(path, fromUtf8(report.caption).simplified(),
                            [&](QPainter &painter, QPagedPaintDevice &device) {
                                paintReport(painter, device, report, locale, QDateTime::currentDateTime());
                                return true;
                            });
}

} // namespace velmora::gui
