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
inline constexpr std::string_view kNoPeriodsPerYear = "Nessun numero di periodi per anno corrisponde a questi dati.";
inline constexpr std::string_view kNoAnnuityRate = "Nessun tasso di interesse corrisponde a questi dati.";
inline constexpr std::string_view kSingleDepositRate =
    "Con N * A = 1 c'è un solo deposito: il suo valore futuro non dipende dal tasso di interesse, quindi il tasso "
    "non si può calcolare.";

// Loan windows.

// Printing.
inline constexpr std::string_view kNoDefaultPrinter = "Nessuna stampante predefinita: impossibile stampare.";
inline constexpr std::string_view kPrintFailed = "La stampa non è riuscita: la finestra non è stata stampata.";

// Copy, PDF report and files.
// The about box; %1 is the version.
inline constexpr std::string_view kAboutText =
    "Velmora %1\n\nCalcolatrici finanziarie: interesse composto, rendite, prestiti, deprezzamento e sconto di una "
    "tratta commerciale.\n\nSoftware libero, distribuito secondo la GNU General Public License, versione 3 o "
    "successiva (GPL-3.0-or-later), senza alcuna garanzia.";
inline constexpr std::string_view kNothingToCopy =
    "Non c'è ancora nulla da copiare: calcola prima un risultato in questa finestra.";
inline constexpr std::string_view kNothingToExport =
    "Non c'è ancora nulla da esportare: calcola prima un risultato in questa finestra.";
inline constexpr std::string_view kNothingToPrint =
    "Non c'è ancora nulla da stampare: calcola prima un risultato in questa finestra.";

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
inline constexpr std::string_view kUsage = "Uso: velmora [opzioni]";
inline constexpr std::string_view kProgramSummary =
    "Calcolatrici finanziarie: interessi, rendite, investimenti, prestiti e deprezzamento.";
inline constexpr std::string_view kOptionsHeading = "Opzioni:";
inline constexpr std::string_view kHelpOption = "Mostra questo aiuto ed esce.";
inline constexpr std::string_view kVersionOption = "Mostra la versione del programma ed esce.";
inline constexpr std::string_view kScriptValue = "FILE";
inline constexpr std::string_view kScriptOption =
    "Esegue i comandi di FILE nelle finestre del programma ed esce alla fine; con «-» li legge dallo standard "
    "input.";
inline constexpr std::string_view kQtOptionsNote =
    "Accetta anche le opzioni comuni dei programmi Qt, come -platform, -style e -reverse.";
// Each of these is followed by the argument as typed.
inline constexpr std::string_view kUnknownOption = "opzione sconosciuta: ";
inline constexpr std::string_view kMissingValue = "manca il valore dell'opzione ";
inline constexpr std::string_view kEmptyScriptName = "manca il nome del file dopo ";
inline constexpr std::string_view kUnexpectedArgument = "argomento inatteso: ";
inline constexpr std::string_view kNeedsGraphicalSession =
    "velmora: serve una sessione grafica (X11 o Wayland): DISPLAY, WAYLAND_DISPLAY e QT_QPA_PLATFORM non sono "
    "impostate.";

} // namespace velmora::messages
