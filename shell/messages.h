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
inline constexpr std::string_view kNoDefaultPrinter = "Nessuna stampante predefinita: impossibile stampare.";
inline constexpr std::string_view kPrintFailed = "La stampa non è riuscita: la finestra non è stata stampata.";

// Copy, PDF report and files.

// Amortisation schedule.

// History.
inline constexpr std::string_view kHistoryCannotKeep =
    "La cronologia non può essere conservata: i calcoli funzionano come sempre, ma i risultati non vengono registrati.";
inline constexpr std::string_view kHistoryReadOnly =
    "La cronologia è in sola lettura: si può consultare, ma i nuovi risultati non vengono registrati.";
inline constexpr std::string_view kHistoryNewerVersion = "La cronologia è stata scritta da una versione più recente "
                                                         "di Velmora: è aperta in sola lettura e non viene modificata.";
inline constexpr std::string_view kHistoryBusy =
    "La cronologia è occupata da un altro programma: il risultato non è stato registrato.";
inline constexpr std::string_view kHistoryWriteFailed =
    "Il risultato non è stato registrato nella cronologia: il disco è pieno o non si può scrivere.";
inline constexpr std::string_view kHistoryDeleteFailed =
    "La cronologia non è stata modificata: un altro programma la sta usando o il disco non si può scrivere.";
// Around the path of the damaged file that was kept.
inline constexpr std::string_view kHistoryDamagedBefore = "La cronologia era danneggiata: il vecchio file è stato "
                                                          "conservato come «";
inline constexpr std::string_view kHistoryDamagedAfter = "» e ne è stata iniziata una nuova.";
// CSV export: the sentence is kCsvFailedBefore, the file, kCsvFailedAfter and the reason.
inline constexpr std::string_view kCsvFailedBefore = "Il file «";
inline constexpr std::string_view kCsvFailedAfter = "» non è stato scritto: ";
inline constexpr std::string_view kCsvNoFolder = "la cartella non esiste.";
inline constexpr std::string_view kCsvNoPermission = "non si ha il permesso di scrivere in quella cartella.";
inline constexpr std::string_view kCsvReadOnlyDisk = "il disco è in sola lettura.";
inline constexpr std::string_view kCsvDiskFull = "il disco è pieno.";
inline constexpr std::string_view kCsvNotAFile = "il nome indica una cartella, non un file.";
inline constexpr std::string_view kCsvOtherFault = "errore di scrittura sul disco.";

// Command line.

} // namespace velmora::messages
