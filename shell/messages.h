// SPDX-License-Identifier: GPL-3.0-or-later
// Every fixed sentence the program shows the user, in one place. Sentences
// that quote the user's own text are built by the functions of
// values/failures.h; the rest are here. Each feature keeps its own section.
#pragma once

#include <string_view>

namespace velmora::messages {

// The program's name, the title of every prompt and message box.
inline constexpr std::string_view kAppTitle = "Velmora";

// Windows and navigation.
inline constexpr std::string_view kInsufficientData = "I DATI INTRODOTTI NON SONO SUFFICIENTI -- RIPROVA ";

// Solvers.

// Loan windows.

// Printing.
inline constexpr std::string_view kNoDefaultPrinter =
    "Nessuna stampante predefinita: impossibile stampare. Per conservare i risultati puoi usare «Esporta PDF…» "
    "nel menu File.";
inline constexpr std::string_view kPrintFailed = "La stampa non è riuscita: la finestra non è stata stampata.";
inline constexpr std::string_view kReportPrintFailed = "La stampa non è riuscita: il documento non è stato stampato.";
// The queue refuses new jobs (the printer's administrator has stopped accepting them).
inline constexpr std::string_view kPrintRefused =
    "La stampante non accetta lavori in questo momento: la stampa è stata rifiutata. Riprova più tardi oppure usa "
    "«Esporta PDF…» nel menu File.";
// The queue accepted the job but the printer is paused: nothing comes out until it is resumed.
inline constexpr std::string_view kPrintHeld =
    "La stampante è in pausa: il documento è in coda e verrà stampato quando la stampante sarà riattivata.";
// The job itself is held on the queue (until a given hour, or until it is released).
inline constexpr std::string_view kPrintJobHeld =
    "Il documento è in coda ma è trattenuto: verrà stampato solo quando il lavoro sarà rilasciato.";
// The confirmation of a job the queue accepted, shown for a few seconds.
inline constexpr std::string_view kPrintSent = "Documento inviato alla stampante.";
inline constexpr std::string_view kPrintSavedToFile = "Documento salvato nel file scelto.";
inline constexpr std::string_view kPrintDialogTitle = "Stampa";
inline constexpr std::string_view kPreviewDialogTitle = "Anteprima di stampa";

// Copy, PDF report and files.
// The PDF report's own words.
inline constexpr std::string_view kReportResults = "Risultato";
inline constexpr std::string_view kReportData = "Dati";
inline constexpr std::string_view kReportFormula = "Formula applicata";
inline constexpr std::string_view kReportMade = "Creato il";
// Why a PDF could not be saved; any file already there is left as it was.
inline constexpr std::string_view kPdfFolderMissing = "La cartella scelta non esiste: il PDF non è stato salvato.";
inline constexpr std::string_view kPdfNotAFolder =
    "Il percorso scelto passa per un file, non per una cartella: il PDF non è stato salvato.";
inline constexpr std::string_view kPdfIsAFolder =
    "Il nome scelto è quello di una cartella: il PDF non è stato salvato. Scegli un nome di file.";
inline constexpr std::string_view kPdfFolderUnwritable =
    "Non è possibile scrivere nella cartella scelta: il PDF non è stato salvato. Scegli un'altra cartella.";
inline constexpr std::string_view kPdfDiskFull =
    "Il disco è pieno: il PDF non è stato salvato e un file già presente con lo stesso nome è rimasto com'era.";
inline constexpr std::string_view kPdfWriteFailed =
    "Non è stato possibile scrivere il PDF: il file non è stato salvato e un file già presente è rimasto com'era.";

// Amortisation schedule.

// History.

// Command line.

} // namespace velmora::messages
