// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF report as a user gets it: vector text that poppler reads back (the
// captions, the values, the date in the regional format), embedded fonts, no
// image; a path that cannot take the file gives its message and leaves a file
// already there exactly as it was; the print dialog's "print to file" and the
// preview paint the same report. The printed history holds the entries the
// window's search finds, on as many pages as they take.
#include "history/store.h"
#include "messages/messages.h"
#include "qt/printing/history_report.h"
#include "qt/printing/printing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdint>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace velmora;

namespace {

Report sampleReport()
{
    return Report{.caption = "QUOTA DI   DEPREZZAMENTO",
                  .results = {{"Quota di deprezzamento (D) %", "12,944"}},
                  .data = {{"Prezzo iniziale (P)", "25.000,00"},
                           {"Prezzo di vendita (T)", "12.500,00"},
                           {"Numero di anni (A)", "5"},
                           {"Perché è così", "più è meglio"}},
                  .formula = "D = 100 * (1 - (T / P) ^ (1 / A))"};
}

QString message(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// Standard output of a poppler tool run on file.
QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The report, read back the way a user's PDF reader sees it.
void checkVectorReport(const QString &path, const QLocale &locale)
{
    for (const char *tool : {"pdftotext", "pdffonts", "pdfimages", "pdfinfo"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP("poppler-utils is not installed");

    const QString info = poppler("pdfinfo", {path});
    QVERIFY2(info.contains(QRegularExpression("Title: +QUOTA DI DEPREZZAMENTO\n")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Creator: +Velmora\n")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page size: +595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)")),
             qPrintable(info));

    const QStringList fonts = poppler("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!fonts.isEmpty(), "no fonts: the text is not text");
    for (const QString &font : fonts) {
        const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 5 && columns[columns.size() - 5] == "yes", qPrintable("not embedded: " + font));
    }
    const QStringList images = poppler("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY2(images.isEmpty(), qPrintable(images.join('\n')));

    const QString text = poppler("pdftotext", {path, "-"});
    const Report report = sampleReport();
    QStringList expected = {
        "Velmora", "QUOTA DI DEPREZZAMENTO", message(messages::kReportResults), message(messages::kReportFormula),
        QString::fromStdString(report.formula),
        // The date with its year in four digits.
        locale.language() == QLocale::Italian   ? locale.toString(QDate::currentDate(), QStringLiteral("dd/MM/yyyy"))
        : locale.language() == QLocale::English ? locale.toString(QDate::currentDate(), QStringLiteral("M/d/yyyy"))
                                                : QString::number(QDate::currentDate().year())};
    for (const auto &rows : {report.results, report.data})
        for (const ReportRow &row : rows)
            expected << QString::fromStdString(row.caption) << QString::fromStdString(row.value);
    for (const QString &word : expected)
        QVERIFY2(text.contains(word), qPrintable("«" + word + "» is missing from:\n" + text));
}

enum class Place { MissingFolder, ThroughAFile, AFolder, ReadOnlyFolder, FullDisk };

} // namespace

Q_DECLARE_METATYPE(Place)

class ReportTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QStringList mounts_;

    // A small file system of its own at path (root only): the way to fill a
    // disk, or to make a folder that even root cannot write.
    bool mountTmpfs(const QString &path, const QString &options)
    {
        if (geteuid() != 0 || !QDir().mkpath(path) || !run("mount", {"-t", "tmpfs", "-o", options, "tmpfs", path}))
            return false;
        mounts_ << path;
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void cleanup()
    {
        for (const QString &path : std::as_const(mounts_))
            run("umount", {path});
        mounts_.clear();
    }

    void exportedReportIsVectorText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Italian") << "it_IT";
        QTest::newRow("English") << "en_US";
    }

    void exportedReportIsVectorText()
    {
        QFETCH(QString, locale);
        const QString path = dir_.filePath(locale + ".pdf");
        // Over an older file: the new report replaces it.
        write(path, "old");
        QCOMPARE(gui::exportPdf(sampleReport(), path, QLocale(locale)), QString());
        QVERIFY(contents(path).startsWith("%PDF-"));
        QVERIFY2(QFileInfo(path).size() <= 150 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
        checkVectorReport(path, QLocale(locale));
    }

    void impossiblePathKeepsTheFile_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("expected");
        // The reason after "Il file «…» non è stato scritto: ".
        QTest::newRow("folder missing") << Place::MissingFolder << message(messages::kFileNoFolder);
        QTest::newRow("folder is a file") << Place::ThroughAFile << message(messages::kFileThroughAFile);
        QTest::newRow("name of a folder") << Place::AFolder << message(messages::kFileIsFolder);
        QTest::newRow("read-only folder")
            << Place::ReadOnlyFolder << message(geteuid() == 0 ? messages::kFileReadOnly : messages::kFileNoPermission);
        QTest::newRow("full disk") << Place::FullDisk << message(messages::kFileNoSpace);
    }

    void impossiblePathKeepsTheFile()
    {
        QFETCH(Place, place);
        QFETCH(QString, expected);
        const QByteArray old = "the report of last year\n";
        const QString root = dir_.filePath(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(root));
        QString path;
        QString kept; // a file that must stay as it was
        switch (place) {
        case Place::MissingFolder:
            path = root + "/nowhere/deeper/report.pdf";
            break;
        case Place::ThroughAFile:
            kept = root + "/notes.txt";
            write(kept, old);
            path = kept + "/report.pdf";
            break;
        case Place::AFolder:
            path = root + "/report.pdf";
            QVERIFY(QDir().mkpath(path));
            kept = path + "/inside.txt";
            write(kept, old);
            break;
        case Place::ReadOnlyFolder: {
            const QString folder = root + "/locked";
            kept = path = folder + "/report.pdf";
            if (geteuid() == 0) {
                // Root writes through permissions: a read-only file system.
                if (!mountTmpfs(folder, "size=1m"))
                    QSKIP("cannot mount a tmpfs here");
                write(kept, old);
                QVERIFY(run("mount", {"-o", "remount,ro", folder}));
            } else {
                QVERIFY(QDir().mkpath(folder));
                write(kept, old);
                QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            }
            break;
        }
        case Place::FullDisk: {
            const QString folder = root + "/small";
            if (!mountTmpfs(folder, "size=64k"))
                QSKIP("filling a disk needs root and a tmpfs");
            kept = path = folder + "/report.pdf";
            write(kept, old);
            // Fill the rest; the last write stops at the end of the space.
            QFile filler(folder + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            filler.close();
            break;
        }
        }

        const QStringList before = QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden);
        QCOMPARE(gui::exportPdf(sampleReport(), path, QLocale("it_IT")),
                 message(messages::kFileFailedBefore) + path + message(messages::kFileFailedAfter) + expected);
        if (!kept.isEmpty())
            QCOMPARE(contents(kept), old);
        // No temporary file is left behind beside it.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden), before);
        if (place == Place::ReadOnlyFolder && geteuid() != 0)
            QFile::setPermissions(QFileInfo(path).absolutePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The print dialog's "print to file" writes the same report.
    void printToFileIsTheReport()
    {
        const QString path = dir_.filePath("printed.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setDocName("QUOTA DI DEPREZZAMENTO");
        const gui::PrintResult result = gui::printReport(sampleReport(), printer);
        QCOMPARE(result.status, gui::PrintStatus::SavedToFile);
        QVERIFY(!result.message.isEmpty());
        checkVectorReport(path, QLocale());
    }

    // The history as the print dialog's "print to file" writes it: every
    // entry the search finds (time with its four-digit year, the window's
    // title, result, data) and none of the others, each page numbered.
    void printedHistoryIsTheEntriesShown()
    {
        QTemporaryDir data;
        history::Store store = history::Store::open(data.path().toStdString());
        for (int n = 0; n < 70; ++n) {
            history::Record r;
            r.time = QStringLiteral("2026-12-22T%1:%2:00Z")
                         .arg(10 + n / 60)
                         .arg(n % 60, 2, 10, QLatin1Char('0'))
                         .toStdString();
            r.form = "Form16";
            r.caption = "RATA DI UN MUTUO";
            r.answers = {"100000", "rata" + std::to_string(n) + "x"};
            r.result = "599,97";
            QVERIFY(store.record(r));
        }
        history::Record other;
        other.time = "2026-07-01T10:00:00Z";
        other.form = "Form18";
        other.answers = {"altrove"};
        other.result = "1,00";
        QVERIFY(store.record(other));

        const QString path = dir_.filePath("history.pdf");
        QPrinter printer(QPrinter::HighResolution);
        gui::prepareDocumentPrinter(printer, gui::documentName(messages::kHistoryTitle));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const std::optional<gui::PrintResult> result = gui::printDocument(
            printer, gui::documentName(messages::kHistoryTitle), [&](QPainter &p, QPagedPaintDevice &d) {
                return gui::paintHistory(p, d, store, history::Filter{"2026-12-22"}, QLocale(QLocale::Italian));
            });
        QVERIFY(result);
        QCOMPARE(result->status, gui::PrintStatus::SavedToFile);
        const QString text = poppler("pdftotext", {path, "-"});
        QVERIFY2(!text.isEmpty(), "pdftotext could not read the printed history");
        for (int n = 0; n < 70; ++n)
            QVERIFY2(text.contains(QStringLiteral("rata%1x").arg(n)), qPrintable(QString::number(n)));
        QCOMPARE(text.count(QStringLiteral("RATA DI UN MUTUO")), 70);
        QVERIFY(!text.contains(QStringLiteral("altrove")));
        QVERIFY(!text.contains(QStringLiteral("Form18")));
        // Shown as the window shows it, never as the stored UTC text.
        QVERIFY(text.contains(QStringLiteral("/2026")));
        QVERIFY(!text.contains(QStringLiteral("2026-12-22T")));
        QVERIFY(text.contains(message(messages::kHistoryPrintSearch) + QStringLiteral("2026-12-22")));
        const QString lastPage = QStringLiteral("Pagina 2 di 2");
        QVERIFY2(text.contains(lastPage), qPrintable(text.right(300)));

        // A long history is printed with its progress, told at each page;
        // "Annulla" there stops it and nothing is printed.
        std::vector<std::pair<std::int64_t, std::int64_t>> told;
        const auto stopAtOnce = [&told](std::int64_t done, std::int64_t total) {
            told.emplace_back(done, total);
            return false;
        };
        const QString stoppedPath = dir_.filePath("stopped.pdf");
        printer.setOutputFileName(stoppedPath);
        const std::optional<gui::PrintResult> stopped = gui::printDocument(
            printer, gui::documentName(messages::kHistoryTitle), [&](QPainter &p, QPagedPaintDevice &d) {
                return gui::paintHistory(p, d, store, history::Filter{"2026-12-22"}, QLocale(QLocale::Italian),
                                         stopAtOnce);
            });
        QVERIFY(!stopped);
        QCOMPARE(told.size(), std::size_t{1});
        QCOMPARE(told.front().second, std::int64_t{70});
        QVERIFY(told.front().first > 0 && told.front().first < 70);
        QVERIFY(!QFileInfo::exists(stoppedPath));
    }

    // Cancelling the print dialog prints nothing and says nothing.
    void cancelledPrintDialogPrintsNothing()
    {
        bool seen = false;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&seen] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                seen = dialog->windowTitle() == message(messages::kPrintDialogTitle);
                dialog->reject();
            }
        });
        timer.start(20);
        QVERIFY(!gui::printReportWithDialog(nullptr, sampleReport()));
        QVERIFY(seen);
    }

    // The preview shows the report's page and sends nothing to a printer.
    void previewPaintsTheReport()
    {
        int pages = -1;
        int tries = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *preview = dialog->findChild<QPrintPreviewWidget *>();
            pages = preview ? preview->pageCount() : -1;
            if (pages > 0 || ++tries > 100)
                dialog->reject();
        });
        timer.start(20);
        const std::optional<gui::PrintResult> printed = gui::previewReport(nullptr, sampleReport());
        QVERIFY(!printed);
        QCOMPARE(pages, 1);
    }

    // Opened over a window, the print dialog and the preview are kept for the
    // run and shown again: each opening is for its own report (its document
    // name, its pages), not the one the last opening showed.
    void keptDialogsShowEachOpeningsReport()
    {
        Report longReport = sampleReport();
        longReport.caption = "PIANO LUNGO";
        for (int row = 0; row < 120; ++row)
            longReport.data.push_back({"Riga " + std::to_string(row), std::to_string(row)});
        QWidget parent;
        const Report shortReport = sampleReport();
        const Report *reports[] = {&longReport, &shortReport, &longReport};

        QList<QObject *> dialogs;
        QStringList names;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                dialogs << dialog;
                names << dialog->printer()->docName();
                dialog->reject();
            }
        });
        timer.start(20);
        for (const Report *report : reports)
            QVERIFY(!gui::printReportWithDialog(&parent, *report));
        timer.stop();
        QCOMPARE(names,
                 QStringList({"Velmora - PIANO LUNGO", "Velmora - QUOTA DI DEPREZZAMENTO", "Velmora - PIANO LUNGO"}));
        QCOMPARE(dialogs.size(), 3);
        QCOMPARE(dialogs[0], dialogs[2]);
        QCOMPARE(dialogs[0], dialogs[1]);

        QList<int> pages;
        QList<QObject *> previews;
        int tries = 0;
        QTimer previewTimer;
        connect(&previewTimer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *preview = dialog->findChild<QPrintPreviewWidget *>();
            const int count = preview ? preview->pageCount() : -1;
            if (count > 0 || ++tries > 100) {
                pages << count;
                previews << dialog;
                tries = 0;
                dialog->reject();
            }
        });
        previewTimer.start(20);
        for (const Report *report : reports)
            QVERIFY(!gui::previewReport(&parent, *report));
        QCOMPARE(previews.size(), 3);
        QCOMPARE(previews[0], previews[1]);
        QCOMPARE(previews[1], previews[2]);
        QVERIFY2(pages[0] > 1, qPrintable(QString::number(pages[0])));
        QCOMPARE(pages, QList<int>({pages[0], 1, pages[0]}));
        previewTimer.stop();

        // A report that differs only in one value is drawn anew, not taken
        // for the one shown.
        Report changed = shortReport;
        changed.results.front().value = "99,999";
        QList<QImage> images;
        QTimer grabTimer;
        connect(&grabTimer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            auto *preview = dialog ? dialog->findChild<QPrintPreviewWidget *>() : nullptr;
            if (!preview || (preview->pageCount() < 1 && ++tries < 100) || ++tries < 5)
                return;
            // At one size and zoom whatever the dialog's: only the pages differ.
            preview->setZoomFactor(0.5);
            preview->setFixedSize(500, 700);
            QApplication::processEvents();
            images << preview->grab().toImage();
            tries = 0;
            dialog->reject();
        });
        grabTimer.start(20);
        tries = 0;
        QVERIFY(!gui::previewReport(&parent, shortReport));
        QVERIFY(!gui::previewReport(&parent, changed));
        QCOMPARE(images.size(), 2);
        QVERIFY(images[0] != images[1]);
    }
};

QTEST_MAIN(ReportTest)
#include "report_test.moc"
