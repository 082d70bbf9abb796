// SPDX-License-Identifier: GPL-3.0-or-later
// Every fixed sentence the program shows the user, in one place. Sentences
// that quote the user's own text are built by the functions of
// values/failures.h; the rest are here. Each feature keeps its own section.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
inline constexpr std::string_view kNoLoanRate = "Nessun tasso di interesse corrisponde a questi dati: capitale, "
                                                "pagamento, pagamenti per anno e termine in anni devono essere "
                                                "maggiori di zero.";
inline constexpr std::string_view kLoanRateTooLarge =
    "Il tasso di interesse che corrisponde a questi dati è troppo grande per essere calcolato.";
// More periods than a schedule follows: the number asked and the most, as labels show them.
inline std::string tooManyPeriods(std::string_view asked, std::string_view most)
{
    return "Troppi periodi: ne sono stati chiesti " + std::string(asked) + ", il massimo è " + std::string(most) + ".";
}

// Loan plan.
inline constexpr std::string_view kPlanTitle = "PIANO DI UN PRESTITO";
inline constexpr std::string_view kCompareTitle = "CONFRONTA OFFERTE";
// Field names, as the conditions beside the plan name them.
inline constexpr std::string_view kPlanFieldCapital = "Capitale";
inline constexpr std::string_view kPlanFieldRate = "TAN";
inline constexpr std::string_view kPlanFieldPerYear = "Rate per anno";
inline constexpr std::string_view kPlanFieldTerm = "Durata in anni";
inline constexpr std::string_view kPlanFieldInstalment = "Rata";
inline constexpr std::string_view kPlanFieldMethod = "Metodo";
inline constexpr std::string_view kPlanFieldRounding = "Arrotondamento";
inline constexpr std::string_view kPlanFieldPreTechnical = "Preammortamento tecnico (giorni)";
inline constexpr std::string_view kPlanFieldPreTechnicalApart = "Preammortamento tecnico pagato a parte";
inline constexpr std::string_view kPlanFieldPreFinancial = "Preammortamento finanziario (rate)";
inline constexpr std::string_view kPlanFieldFeeUpfront = "Spese iniziali";
inline constexpr std::string_view kPlanFieldFeeWithheld = "Spese iniziali trattenute";
inline constexpr std::string_view kPlanFieldFeeInstalment = "Spese per rata";
inline constexpr std::string_view kPlanFieldInsuranceInstalment = "Assicurazione per rata";
inline constexpr std::string_view kPlanFieldInsurancePremium = "Premio assicurativo unico";
inline constexpr std::string_view kPlanFieldTaxPercent = "Imposta sostitutiva (%)";
inline constexpr std::string_view kPlanFieldStatementCost = "Spese di rendiconto annue";
inline constexpr std::string_view kPlanFieldPenalty = "Penale di estinzione anticipata (%)";
inline constexpr std::string_view kPlanFieldRateAfter = "Variazione di tasso: dopo la rata n.";
inline constexpr std::string_view kPlanFieldNewRate = "Variazione di tasso: nuovo TAN";
inline constexpr std::string_view kPlanFieldExtraAfter = "Rimborso anticipato: dopo la rata n.";
inline constexpr std::string_view kPlanFieldExtraAmount = "Rimborso anticipato: importo";
// Why a field refuses what was typed; the sentence starts with the field.
inline constexpr std::string_view kPlanNotNumber = "non contiene un numero.";
inline constexpr std::string_view kPlanNotPositive = "deve essere maggiore di zero.";
inline constexpr std::string_view kPlanNegative = "non può essere negativo.";
inline constexpr std::string_view kPlanTooManyDecimals = "ha più cifre decimali di quante il piano ne usi.";
inline constexpr std::string_view kPlanNotWhole = "deve essere un numero intero.";
inline constexpr std::string_view kPlanTooLarge = "è troppo grande.";
inline constexpr std::string_view kPlanRateTooLarge = "non può superare il 100 %.";
inline constexpr std::string_view kPlanPerYearRange = "deve essere un numero intero da 1 a 365.";
inline constexpr std::string_view kPlanZeroOrOne = "accetta solo 0 o 1.";
inline constexpr std::string_view kPlanMethodChoice = "accetta solo francese o italiana.";
inline constexpr std::string_view kPlanRoundingChoice =
    "accetta solo window (come la finestra) o cents (al centesimo esatto).";
inline constexpr std::string_view kPlanKeepChoice = "accetta solo term o instalment.";
inline std::string planFieldError(std::string_view field, std::string_view why)
{
    return "Il campo «" + std::string(field) + "» " + std::string(why);
}
// Why the conditions give no plan.
inline constexpr std::string_view kPlanNoCapital = "Indica il capitale del prestito: deve essere maggiore di zero.";
inline constexpr std::string_view kPlanNoTerm =
    "Indica la durata in anni oppure la rata (la durata è allora calcolata).";
inline constexpr std::string_view kPlanPeriodsNotWhole =
    "Rate per anno per durata in anni deve dare un numero intero di rate.";
inline constexpr std::string_view kPlanTooLong = "Il piano supera il massimo di 1000000 rate.";
inline constexpr std::string_view kPlanItalianNeedsTerm =
    "Il piano all'italiana ha la quota capitale costante: indica la durata in anni, non la rata.";
inline constexpr std::string_view kPlanAmountsTooLarge =
    "Gli importi del piano sono troppo grandi per essere calcolati al centesimo.";
inline constexpr std::string_view kPlanCostsExceedCapital =
    "Le spese trattenute superano il capitale: non resta nulla da erogare.";
// Followed by the instalment, then kPlanOutsideEnd and the last instalment.
inline constexpr std::string_view kPlanRateOutside = "La variazione di tasso dopo la rata ";
inline constexpr std::string_view kPlanOutsideEnd = " non è possibile: il piano va dalla rata 1 alla rata ";
// Followed by the instalment and a full stop.
inline constexpr std::string_view kPlanInstalmentShort =
    "Attenzione: al nuovo tasso la rata non copre più gli interessi, quindi è stata mantenuta la durata, dalla rata ";
inline constexpr std::string_view kPlanTooManyChanges =
    "Il piano accetta al massimo 30 variazioni di tasso e 30 rimborsi anticipati: rimuovine qualcuno con «Azzera».";
inline constexpr std::string_view kPlanSheetConditions = "Condizioni del finanziamento";
inline constexpr std::string_view kPlanSheetTaegIncludes =
    "Il TAEG (tasso annuo effettivo globale) comprende gli interessi e tutte le spese indicate: spese iniziali, "
    "imposta sostitutiva, assicurazione, spese per rata e di rendiconto.";
inline constexpr std::string_view kPlanSheetYears = "Totali per anno";
inline constexpr std::string_view kPlanSheetYear = "Anno";
inline constexpr std::string_view kPlanSheetRows = "Piano di ammortamento";
inline constexpr std::string_view kPlanSheetRowsCut =
    "Il piano continua: le prime 5000 rate sono qui, tutte sono nel file CSV.";
inline constexpr std::string_view kPlanPdfFailed = "Non è stato possibile scrivere il PDF del piano: il file non è "
                                                   "stato salvato e un file già presente è rimasto com'era.";
inline constexpr std::string_view kPlanHelpPenalty =
    "La penale è una percentuale dell'importo rimborsato in anticipo: nessuna sui mutui per la casa delle persone "
    "fisiche (art. 120-ter TUB); sul credito ai consumatori al massimo l'1 %, lo 0,5 % se manca meno di un anno "
    "(art. 125-sexies TUB).";
inline constexpr std::string_view kPlanAddRateChange = "Aggiungi variazione di tasso";
inline constexpr std::string_view kPlanAddExtra = "Aggiungi rimborso anticipato";
inline constexpr std::string_view kPlanClearChanges = "Azzera variazioni e rimborsi";
inline constexpr std::string_view kPlanKeepTerm = "mantieni la durata";
inline constexpr std::string_view kPlanKeepInstalment = "mantieni la rata";
inline constexpr std::string_view kPlanAddToCompare = "Aggiungi al confronto";
inline constexpr std::string_view kPlanOpenCompare = "Confronta offerte…";
inline constexpr std::string_view kPlanExportCsv = "Esporta CSV…";
inline constexpr std::string_view kPlanComputing = "Calcolo del piano…";
// The plan window's menus, and the hints in the editors of a rate change or
// an early repayment.
inline constexpr std::string_view kPlanMenuFile = "File";
inline constexpr std::string_view kPlanMenuEdit = "Modifica";
inline constexpr std::string_view kPlanMenuTools = "Strumenti";
inline constexpr std::string_view kPlanHintAfter = "n.";
inline constexpr std::string_view kPlanHintValue = "TAN / importo";
// The name the plan's files are first offered under, before their extension.
inline constexpr std::string_view kPlanFileStem = "piano";
inline constexpr std::string_view kCompareFileStem = "confronto";
inline constexpr std::string_view kPlanTableName = "Piano del prestito";
inline constexpr std::string_view kPlanChartName = "Grafico del piano del prestito";
// The screen reader's names of the plan window's change row and list.
inline constexpr std::string_view kPlanChangeValueName = "Nuovo TAN o importo del rimborso anticipato";
inline constexpr std::string_view kPlanChangesName = "Variazioni di tasso e rimborsi anticipati";
inline constexpr std::string_view kCompareOffer = "Offerta ";
inline constexpr std::string_view kCompareRemoveLast = "Rimuovi l'ultima";
inline constexpr std::string_view kCompareClear = "Svuota";
inline constexpr std::string_view kCompareBalances = "Debito residuo a fine anno";
inline constexpr std::string_view kCompareTableName = "Confronto delle offerte";
inline constexpr std::string_view kPlanOutOfMemory = "Memoria insufficiente per calcolare il piano.";
inline constexpr std::string_view kPlanNoTaeg =
    "Il TAEG non esiste: le spese iniziali non lasciano nulla dell'importo erogato.";
inline constexpr std::string_view kPlanTaegNone = "non esiste";
inline constexpr std::string_view kPlanRoundingWindow = "come la finestra";
inline constexpr std::string_view kPlanRoundingCents = "al centesimo esatto";
inline constexpr std::string_view kPlanNotFromLoan =
    "I dati di questo prestito non formano un piano (per esempio rate per anno non intere): il piano è vuoto.";
// Columns of the plan's table and CSV, after the schedule's first ones.
inline constexpr std::string_view kColumnCosts = "Spese";
inline constexpr std::string_view kColumnRate = "TAN";
inline constexpr std::string_view kColumnExtra = "Rimborso anticipato";
// The plan's summary.
inline constexpr std::string_view kPlanTaeg = "TAEG";
inline constexpr std::string_view kPlanTotalCost = "Costo totale del credito";
inline constexpr std::string_view kPlanTotalDue = "Importo totale dovuto";
inline constexpr std::string_view kPlanPaidOut = "Importo erogato";
inline constexpr std::string_view kPlanPenalties = "Penali";
inline constexpr std::string_view kPlanRoundingInForce = "Arrotondamento";
inline constexpr std::string_view kCompareNeedsTwo = "Per confrontare servono da due a quattro offerte.";
inline constexpr std::string_view kCompareFull =
    "Il confronto ha già quattro offerte: rimuovine una prima di aggiungerne un'altra.";
inline constexpr std::string_view kCompareCheapest = "la più conveniente";
// What a screen reader is told of a new plan, from its summary's figures.
inline std::string planAnnouncement(std::int64_t instalments, std::string_view instalment, std::string_view taeg,
                                    std::string_view totalCost)
{
    return "Nuovo piano: " + std::to_string(instalments) + (instalments == 1 ? " rata da " : " rate da ") +
           std::string(instalment) + ", TAEG " + std::string(taeg) + ", costo totale del credito " +
           std::string(totalCost) + ".";
}
// The comparison's chart in words: kCompareChartLines, then each offer's line
// (compareChartLine), or kCompareChartNone.
inline constexpr std::string_view kCompareChartLines =
    "Una linea per offerta, con il debito residuo alla fine di ogni anno; la più conveniente è più spessa.";
inline constexpr std::string_view kCompareChartNone = "Nessuna offerta da confrontare.";
inline std::string compareChartLine(std::size_t offer, bool cheapest, std::string_view firstYear, std::size_t years,
                                    std::string_view lastYear)
{
    std::string s = std::string(kCompareOffer) + std::to_string(offer) +
                    (cheapest ? " (" + std::string(kCompareCheapest) + ")" : std::string()) + ": " +
                    std::string(firstYear) + " alla fine del primo anno";
    if (years > 1)
        s += ", " + std::string(lastYear) + " alla fine dell'anno " + std::to_string(years);
    return s + ".";
}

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
// "Stampa su file" in the print dialog: where the document went.
inline std::string printSavedToFile(std::string_view path)
{
    return "Documento stampato nel file «" + std::string(path) + "».";
}
inline constexpr std::string_view kPrintDialogTitle = "Stampa";
inline constexpr std::string_view kPreviewDialogTitle = "Anteprima di stampa";

// Copy, PDF report and files.
inline constexpr std::string_view kCopied = "Risultati copiati negli appunti.";
// The window system did not take the copy (no clipboard in the session).
inline constexpr std::string_view kCopyFailed =
    "Risultati non copiati: gli appunti del sistema non sono disponibili in questa sessione.";
inline constexpr std::string_view kSave = "Salva";
// The pages' zoom after Ctrl++, Ctrl+- or Ctrl+0, in the status bar.
inline std::string zoomLevel(int percent)
{
    return "Zoom: " + std::to_string(percent) + " %";
}
inline constexpr std::string_view kGuideTitle = "Guida di Velmora";
inline constexpr std::string_view kAboutTitle = "Informazioni su Velmora";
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
// The PDF report's own words.
inline constexpr std::string_view kReportResults = "Risultato";
inline constexpr std::string_view kReportData = "Dati";
inline constexpr std::string_view kReportFormula = "Formula applicata";
inline constexpr std::string_view kReportMade = "Creato il";
// Why a PDF could not be saved; any file already there is left as it was.
// The short status after "Esporta PDF…" of a window, naming the file.
inline std::string reportPdfWritten(std::string_view path)
{
    return "Documento salvato in «" + std::string(path) + "».";
}
inline constexpr std::string_view kPdfWriteFailed =
    "Non è stato possibile scrivere il PDF: il file non è stato salvato e un file già presente è rimasto com'era.";

// Amortisation schedule.
inline constexpr std::string_view kScheduleTitle = "PIANO DI AMMORTAMENTO";
inline constexpr std::string_view kNoLoanToSchedule =
    "Non c'è ancora un piano di ammortamento: calcola prima un risultato in questa finestra.";
inline constexpr std::string_view kScheduleNoPeriod =
    "Il piano di ammortamento non ha nessuna rata: il numero di periodi è minore di 1.";
inline constexpr std::string_view kScheduleNeverRepaid =
    "La rata non copre gli interessi del primo periodo: il prestito non si estingue mai.";
inline constexpr std::string_view kScheduleTooLong =
    "Troppi periodi: il prestito non si estingue entro il massimo di 1000000 rate.";
inline constexpr std::string_view kScheduleAmountsTooLarge =
    "Gli importi del piano di ammortamento sono troppo grandi per essere calcolati al centesimo.";
inline constexpr std::string_view kScheduleDebtGrows =
    "Attenzione: la rata non copre gli interessi, il debito cresce a ogni periodo.";
// A plan that ends before its term: the periods early, the term in periods,
// and what the instalment is (one of the three below).
inline constexpr std::string_view kInstalmentRounded = ", arrotondata al centesimo,";
inline constexpr std::string_view kInstalmentTyped = " inserita";
inline constexpr std::string_view kInstalmentGiven = "";
inline std::string repaidEarly(std::int64_t early, std::int64_t term, std::string_view instalment)
{
    return "Il prestito si estingue con " + std::to_string(early) + (early == 1 ? " rata" : " rate") +
           " di anticipo perché la rata" + std::string(instalment) +
           " è maggiore di quella che lo estingue esattamente in " + std::to_string(term) + " rate.";
}
// Form17's plan that ends before the periods asked: its last period and those asked.
inline std::string repaidBeforeFirstPeriods(std::int64_t last, std::int64_t asked)
{
    return "Il prestito si estingue con la rata " + std::to_string(last) + ", prima delle " + std::to_string(asked) +
           " rate chieste, perché la rata inserita è maggiore di quella che lo estingue esattamente in " +
           std::to_string(asked) + " rate.";
}
// A line of the list of extra repayments: the period after which it is paid,
// the amount as typed and as applied (the debt left, when more was typed),
// the mode, and the new instalment of a "riduci la rata" one (empty if none).
inline std::string extraListLine(std::int64_t after, std::string_view typed, std::string_view applied, bool repaysAll,
                                 std::string_view mode, std::string_view newInstalment)
{
    std::string s = "Dopo la rata " + std::to_string(after) + ": ";
    if (repaysAll)
        s += "chiesti " + std::string(typed) + ", applicati " + std::string(applied) +
             " (il debito residuo, che si estingue)";
    else
        s += std::string(applied) + " (" + std::string(mode) + ")";
    if (!newInstalment.empty())
        s += ", nuova rata " + std::string(newInstalment);
    return s;
}
// "Dopo la rata n." not a whole number within the plan: what was typed and the last period possible.
inline std::string extraPeriodInvalid(std::string_view typed, std::int64_t last)
{
    return "«" + std::string(typed) + "» non è un numero di rata valido: scrivi un numero intero da 1 a " +
           std::to_string(last) + ".";
}
inline constexpr std::string_view kExtraNotPositive = "L'importo del rimborso anticipato deve essere maggiore di zero.";
// Followed by the period, then kExtraOutsidePlanEnd and the last period.
inline constexpr std::string_view kExtraOutsidePlan = "Il rimborso anticipato dopo la rata ";
inline constexpr std::string_view kExtraOutsidePlanEnd = " non è possibile: il piano va dalla rata 1 alla rata ";
// Table and CSV columns, in order.
inline constexpr std::string_view kColumnPeriod = "N. rata";
inline constexpr std::string_view kColumnInstalment = "Rata";
inline constexpr std::string_view kColumnPrincipal = "Quota capitale";
inline constexpr std::string_view kColumnInterest = "Quota interessi";
inline constexpr std::string_view kColumnBalance = "Debito residuo";
// Followed by the year.
inline constexpr std::string_view kSubtotalYear = "Totale anno ";
// For screen readers: the table of instalments.
inline constexpr std::string_view kScheduleTableName = "Rate del piano di ammortamento";
// The status after "Copia": how many instalments went to the clipboard.
inline std::string scheduleRowsCopied(std::int64_t rows)
{
    return rows == 1 ? std::string("1 rata copiata negli appunti.")
                     : std::to_string(rows) + " rate copiate negli appunti.";
}
// Summary.
inline constexpr std::string_view kSummaryCapital = "Capitale";
inline constexpr std::string_view kSummaryRate = "TAN (tasso annuo nominale)";
inline constexpr std::string_view kSummaryPerYear = "Rate per anno";
inline constexpr std::string_view kSummaryInstalments = "Numero di rate";
inline constexpr std::string_view kSummaryInstalment = "Rata";
inline constexpr std::string_view kSummaryLastInstalment = "Ultima rata";
inline constexpr std::string_view kSummaryTotalPaid = "Totale pagato";
inline constexpr std::string_view kSummaryTotalInterest = "Totale interessi";
inline constexpr std::string_view kSummaryFinalBalance = "Debito residuo finale";
inline constexpr std::string_view kSummaryExtraPaid = "Rimborsi anticipati";
inline constexpr std::string_view kSummaryInterestSaved = "Interessi risparmiati";
inline constexpr std::string_view kSummaryNewInstalment = "Nuova rata";
inline constexpr std::string_view kSummaryForm = "Calcolato da";
// Window actions and the extra repayment dialog.
inline constexpr std::string_view kActionExportCsv = "Esporta CSV…";
inline constexpr std::string_view kActionCopy = "Copia";
inline constexpr std::string_view kActionExtra = "Rimborso anticipato…";
inline constexpr std::string_view kActionSubtotals = "Subtotali annuali";
inline constexpr std::string_view kActionRemoveExtra = "Rimuovi";
inline constexpr std::string_view kActionClose = "Chiudi";
inline constexpr std::string_view kExtraTitle = "RIMBORSO ANTICIPATO";
inline constexpr std::string_view kExtraAfterPeriod = "Dopo la rata n.";
inline constexpr std::string_view kExtraAmount = "Importo";
inline constexpr std::string_view kExtraShorterTerm = "riduci la durata";
inline constexpr std::string_view kExtraLowerInstalment = "riduci la rata";
inline constexpr std::string_view kExtraListTitle = "Rimborsi anticipati:";
inline constexpr std::string_view kChartDebt = "Debito residuo";
inline constexpr std::string_view kChartYearAxis = "Anno";
inline constexpr std::string_view kChartPeriodAxis = "Rata";
inline constexpr std::string_view kChartDebtAxis = "Debito (€)";
inline constexpr std::string_view kChartBarsAxis = "Per anno (€)";
inline constexpr std::string_view kChartDebtAxisThousands = "Debito (k€)";
inline constexpr std::string_view kChartBarsAxisThousands = "Per anno (k€)";
// The chart told to a screen reader: its name, then what it shows.
inline constexpr std::string_view kChartName = "Grafico del piano di ammortamento";
inline std::string chartDescription(std::string_view capital, std::string_view finalDebt, std::int64_t instalments,
                                    std::int64_t years, std::string_view principal, std::string_view interest)
{
    return "La linea mostra il debito residuo, da " + std::string(capital) + " a " + std::string(finalDebt) + " in " +
           std::to_string(instalments) + (instalments == 1 ? " rata" : " rate") + "; le barre, per ciascuno dei " +
           std::to_string(years) + " anni, la quota capitale e la quota interessi pagate: in tutto " +
           std::string(principal) + " di capitale e " + std::string(interest) + " di interessi.";
}
inline constexpr std::string_view kCsvFilter = "File CSV (*.csv)";
inline constexpr std::string_view kCsvProgress = "Esportazione del piano di ammortamento…";
inline constexpr std::string_view kCancel = "Annulla";
// The short status after an export, naming the file written.
inline std::string scheduleCsvWritten(std::string_view path)
{
    return "Piano di ammortamento esportato in «" + std::string(path) + "».";
}
// Writing a file the user chose: kFileFailedBefore, the path, kFileFailedAfter
// and one reason. A file already there is always left as it was.
inline constexpr std::string_view kFileFailedBefore = "Il file «";
inline constexpr std::string_view kFileFailedAfter = "» non è stato scritto: ";
inline constexpr std::string_view kFileNoSpace = "il disco è pieno.";
inline constexpr std::string_view kFileNoPermission = "non è permesso scrivere in quella cartella.";
inline constexpr std::string_view kFileNoFolder = "la cartella non esiste.";
inline constexpr std::string_view kFileThroughAFile = "il percorso passa per un file, non per una cartella.";
inline constexpr std::string_view kFileReadOnly = "il disco è in sola lettura.";
inline constexpr std::string_view kFileReadOnlyFile =
    "il file esistente è protetto dalla scrittura; scegli un altro nome o togli la protezione.";
inline constexpr std::string_view kFileNameTooLong = "il nome del file è troppo lungo per questo disco.";
inline constexpr std::string_view kFilePathTooLong = "il percorso è troppo lungo.";
inline constexpr std::string_view kFileIsFolder = "il nome indica una cartella, non un file.";
inline constexpr std::string_view kFileNoName = "manca il nome del file (il percorso finisce con «/»).";
inline constexpr std::string_view kFileIsLink = "il nome indica un collegamento simbolico, non un file.";
inline constexpr std::string_view kFileNotRegular =
    "il nome indica un dispositivo, una pipe o un socket, non un file normale.";
inline constexpr std::string_view kFileIoError = "errore di lettura o scrittura sul disco.";
inline constexpr std::string_view kFileTooBig = "il file supera la dimensione massima che si può scrivere.";
// Followed by the system's error number.
inline constexpr std::string_view kFileSystemError = "errore del sistema n. ";
// The schedule on paper and in a PDF file.
inline constexpr std::string_view kActionExportPdf = "Esporta PDF…";
inline constexpr std::string_view kActionPrint = "Stampa…";
inline constexpr std::string_view kPdfFilter = "File PDF (*.pdf)";
// Before a long document; %1 is the number of instalments, %2 of pages.
inline constexpr std::string_view kLongScheduleQuestion =
    "Il piano ha %1 rate: il documento avrà circa %2 pagine e prepararlo può richiedere del tempo. Vuoi procedere?";
inline constexpr std::string_view kYes = "Sì";
inline constexpr std::string_view kNo = "No";
inline constexpr std::string_view kPdfProgress = "Preparazione del documento del piano di ammortamento…";
// At the foot of every page; %1 is the page, %2 the number of pages.
inline constexpr std::string_view kPageOf = "Pagina %1 di %2";
inline std::string schedulePdfWritten(std::string_view path)
{
    return "Piano di ammortamento salvato in «" + std::string(path) + "».";
}
// The loan plan's window: its CSV or PDF written.
inline std::string planFileWritten(std::string_view path)
{
    return "Piano del prestito salvato in «" + std::string(path) + "».";
}

// History.
inline constexpr std::string_view kHistoryCannotReopen =
    "Questo calcolo non si può riaprire: la sua finestra è cambiata da quando è stato registrato.";
inline constexpr std::string_view kHistoryClearQuestion =
    "Cancellare tutta la cronologia? I risultati registrati saranno eliminati dal file e non si potranno recuperare.";
inline constexpr std::string_view kHistoryCannotKeep =
    "La cronologia non può essere conservata: i calcoli funzionano come sempre, ma i risultati non vengono registrati.";
inline constexpr std::string_view kHistoryReadOnly =
    "La cronologia è in sola lettura: si può consultare, ma i nuovi risultati non vengono registrati.";
inline constexpr std::string_view kHistoryNewerVersion = "La cronologia è stata scritta da una versione più recente "
                                                         "di Velmora: è aperta in sola lettura e non viene modificata.";
inline constexpr std::string_view kHistoryBusy =
    "La cronologia è occupata da un altro programma: il risultato non è stato registrato.";
inline constexpr std::string_view kHistoryWriteFailed =
    "Il risultato non è stato registrato nella cronologia: il disco è pieno.";
inline constexpr std::string_view kHistoryWriteIo =
    "Il risultato non è stato registrato nella cronologia: non si è potuto scrivere sul disco.";
inline constexpr std::string_view kHistoryWriteDamaged =
    "Il risultato non è stato registrato nella cronologia: il file è danneggiato.";
// Followed by SQLite's error number.
inline constexpr std::string_view kHistoryWriteOther =
    "Il risultato non è stato registrato nella cronologia: errore del database n. ";
// While results wait in memory: kHistoryPendingBefore, the cause, kHistoryPendingAfter.
inline constexpr std::string_view kHistoryPendingBefore = "I risultati non vengono registrati nella cronologia (";
inline constexpr std::string_view kHistoryPendingAfter =
    "): sono tenuti in memoria e saranno registrati appena possibile.";
// At the end of a run with results still unwritten: [count] kHistoryLost…Before, the cause, kHistoryLost…After.
inline constexpr std::string_view kHistoryLostOneBefore = "Un risultato di questa sessione non è stato registrato nella cronologia (";
inline constexpr std::string_view kHistoryLostManyBefore = " risultati di questa sessione non sono stati registrati nella cronologia (";
inline constexpr std::string_view kHistoryLostOneAfter = ") ed è andato perso alla chiusura del programma.";
inline constexpr std::string_view kHistoryLostManyAfter = ") e sono andati persi alla chiusura del programma.";
inline constexpr std::string_view kHistoryCauseBusy = "un altro programma la tiene occupata";
inline constexpr std::string_view kHistoryCauseFull = "il disco è pieno";
inline constexpr std::string_view kHistoryCauseReadOnly = "il file o il disco è in sola lettura";
inline constexpr std::string_view kHistoryCauseIo = "errore di lettura o scrittura sul disco";
inline constexpr std::string_view kHistoryCauseNoPlace = "non c'è un posto dove conservarla";
inline constexpr std::string_view kHistoryCauseDamaged = "il file è danneggiato";
// Followed by SQLite's error number.
inline constexpr std::string_view kHistoryCauseOther = "errore del database n. ";
// Around the path of a folder or file that is a link or belongs to someone else.
inline constexpr std::string_view kHistoryNotOurPlaceBefore = "La cronologia non può essere conservata in «";
inline constexpr std::string_view kHistoryNotOurPlaceAfter =
    "»: non è una cartella o un file normale dell'utente, e non viene toccato. I calcoli funzionano come sempre, "
    "ma i risultati non vengono registrati.";
// Around the path a file that is not a history was kept as.
inline constexpr std::string_view kHistoryForeignBefore =
    "Il file della cronologia non era una cronologia di Velmora: è stato conservato come «";
inline constexpr std::string_view kHistoryForeignAfter = "» e ne è stata iniziata una nuova.";
inline constexpr std::string_view kHistoryRecordingAgain =
    "La cronologia registra di nuovo i risultati, compresi quelli rimasti in attesa.";
inline constexpr std::string_view kHistoryClearedSpaceLater =
    "La cronologia è stata cancellata; un altro programma la sta usando, quindi lo spazio nel file sarà liberato "
    "più tardi.";
inline constexpr std::string_view kHistoryNotCleared =
    "La cronologia non è stata cancellata: un altro programma la sta usando o il disco non si può scrivere.";
inline constexpr std::string_view kHistoryDeleteFailed =
    "La cronologia non è stata modificata: un altro programma la sta usando o il disco non si può scrivere.";
// Around the path of the damaged file that was kept.
inline constexpr std::string_view kHistoryDamagedBefore = "La cronologia era danneggiata: il vecchio file è stato "
                                                          "conservato come «";
inline constexpr std::string_view kHistoryDamagedAfter = "» e ne è stata iniziata una nuova.";
// The short status after the history's export, naming the file written.
inline std::string historyFileWritten(std::string_view path)
{
    return "Cronologia esportata in «" + std::string(path) + "».";
}
// The "Cronologia" window.
inline constexpr std::string_view kHistoryTitle = "Cronologia";
inline constexpr std::string_view kHistorySearch = "Cerca…";
// For screen readers: the search field, its clear button and the table.
inline constexpr std::string_view kHistorySearchName = "Cerca nella cronologia";
inline constexpr std::string_view kHistoryClearSearch = "Cancella la ricerca";
inline constexpr std::string_view kHistoryTableName = "Risultati registrati";
// "Elimina" asks first; the number of entries selected.
inline std::string historyDeleteQuestion(std::int64_t entries)
{
    return entries == 1 ? std::string("Eliminare il risultato scelto dalla cronologia? Non si potrà recuperare.")
                        : "Eliminare i " + std::to_string(entries) +
                              " risultati scelti dalla cronologia? Non si potranno recuperare.";
}
// Table columns, in order.
inline constexpr std::string_view kHistoryColumnTime = "Data e ora";
inline constexpr std::string_view kHistoryColumnTopic = "Argomento";
inline constexpr std::string_view kHistoryColumnResult = "Risultato";
inline constexpr std::string_view kHistoryColumnData = "Dati";
inline constexpr std::string_view kHistoryReopen = "Riapri";
inline constexpr std::string_view kHistoryDelete = "Elimina";
inline constexpr std::string_view kHistoryClear = "Cancella cronologia";
inline constexpr std::string_view kHistoryDontKeep = "Non conservare la cronologia";
inline constexpr std::string_view kHistoryYes = "Sì";
inline constexpr std::string_view kHistoryNo = "No";
// The history CSV is named "CRONOLOGIA <date>.csv", as the other exports are.
inline constexpr std::string_view kHistoryCsvCaption = "CRONOLOGIA";
inline constexpr std::string_view kHistoryEmpty = "Nessun risultato registrato.";
inline constexpr std::string_view kHistoryNoMatch = "Nessun risultato corrisponde alla ricerca.";
// Followed by the number of entries shown.
inline constexpr std::string_view kHistoryEntries = "Risultati: ";
// The printed history: its title, and the search it was printed with.
inline constexpr std::string_view kHistoryPrintHeading = "CRONOLOGIA";
inline constexpr std::string_view kHistoryPrintSearch = "Risultati che corrispondono a: ";
inline constexpr std::string_view kHistoryPrintProgress = "Preparazione della stampa della cronologia…";

// Spreadsheet workbooks (.xlsx).
inline constexpr std::string_view kActionExportXlsx = "Esporta foglio di calcolo (.xlsx)…";
inline constexpr std::string_view kXlsxFilter = "Cartelle di lavoro Excel (*.xlsx)";
inline constexpr std::string_view kXlsxProgress = "Esportazione del foglio di calcolo…";
// The short status after a workbook is written, naming the file.
inline std::string workbookWritten(std::string_view path)
{
    return "Foglio di calcolo salvato in «" + std::string(path) + "».";
}
inline constexpr std::string_view kWorkbookComment = "Creato da Velmora, calcolatrici finanziarie.";
// Reasons after kFileFailedBefore, the path and kFileFailedAfter.
inline constexpr std::string_view kWorkbookTooManyRows =
    "un foglio di calcolo può contenere al massimo 1.048.576 righe (esporta senza subtotali, o in CSV).";
inline constexpr std::string_view kWorkbookTooLarge =
    "un foglio di calcolo può occupare al massimo 4 GiB (esporta in CSV).";
inline constexpr std::string_view kWorkbookSheetNameUsed = "due fogli del file hanno lo stesso nome.";
inline constexpr std::string_view kSheetConditions = "Condizioni";
inline constexpr std::string_view kSheetPlan = "Piano";
inline constexpr std::string_view kSheetHistory = "Cronologia";
inline constexpr std::string_view kSheetReport = "Risultato";
inline constexpr std::string_view kColumnItem = "Voce";
inline constexpr std::string_view kColumnValue = "Valore";
inline constexpr std::string_view kRowTotal = "Totale";
inline constexpr std::string_view kSummaryTotalPrincipal = "Totale quota capitale";
inline constexpr std::string_view kScheduleWorkbookTitle = "Piano di ammortamento";
inline constexpr std::string_view kHistoryWorkbookTitle = "Cronologia dei calcoli";
inline constexpr std::string_view kHistoryXlsxName = "cronologia.xlsx";
inline constexpr std::string_view kHistoryColumnWindow = "Finestra";
inline constexpr std::string_view kHistoryColumnFormula = "Formula";
inline constexpr std::string_view kPlanWorkbookTitle = "Piano di un prestito";
inline constexpr std::string_view kCompareWorkbookTitle = "Confronto di offerte";
inline constexpr std::string_view kSheetCompare = "Confronto";
inline constexpr std::string_view kFlowsWorkbookTitle = "Flussi di cassa";
inline constexpr std::string_view kSheetFlows = "Flussi";
inline constexpr std::string_view kSheetResults = "Risultati";
inline constexpr std::string_view kColumnOffer = "Offerta";
inline constexpr std::string_view kColumnCheapest = "Più conveniente";
inline constexpr std::string_view kPlanMethodFrench = "alla francese";
inline constexpr std::string_view kPlanMethodItalian = "all'italiana";
inline constexpr std::string_view kSummaryTotalCosts = "Totale spese con le rate";

// Cash flows.
inline constexpr std::string_view kFlowsTitle = "FLUSSI DI CASSA";
inline constexpr std::string_view kFlowsColumnWhen = "Periodo o data";
inline constexpr std::string_view kFlowsColumnAmount = "Importo";
inline constexpr std::string_view kFlowsColumnNote = "Nota";
inline constexpr std::string_view kFlowsRate = "Tasso di attualizzazione (%)";
inline constexpr std::string_view kFlowsFinance = "Tasso di finanziamento per il TIRM (%)";
inline constexpr std::string_view kFlowsReinvest = "Tasso di reinvestimento per il TIRM (%)";
inline constexpr std::string_view kFlowsNpv = "VAN (il primo flusso al tempo 0, non scontato)";
inline constexpr std::string_view kFlowsNpvSpreadsheet =
    "VAN come la funzione VAN dei fogli di calcolo (anche il primo flusso scontato di un periodo)";
inline constexpr std::string_view kFlowsIrr = "TIR";
inline constexpr std::string_view kFlowsMirr = "TIRM";
inline constexpr std::string_view kFlowsXnpv = "VAN con le date (giorni/365 dalla prima data)";
inline constexpr std::string_view kFlowsXirr = "TIR con le date";
inline constexpr std::string_view kFlowsPayback = "Recupero dell'investimento";
inline constexpr std::string_view kFlowsDiscountedPayback = "Recupero attualizzato";
inline constexpr std::string_view kFlowsProfile = "Profilo del VAN";
inline constexpr std::string_view kFlowsProfileRate = "Tasso (%)";
inline constexpr std::string_view kFlowsNone = "Nessun flusso: aggiungi almeno un'uscita e un'entrata.";
inline constexpr std::string_view kFlowsNoRate = "scrivi il tasso di attualizzazione";
inline constexpr std::string_view kFlowsNoSignChange =
    "Nessun TIR: i flussi non cambiano mai segno (servono almeno un'uscita e un'entrata), quindi il VAN non si "
    "annulla a nessun tasso.";
inline constexpr std::string_view kFlowsNoRoot =
    "Nessun TIR tra -99,99 % e 10.000 %: il VAN non si annulla a nessun tasso di questo intervallo.";
inline constexpr std::string_view kFlowsOneRoot =
    "Il VAN si annulla a un solo tasso: è il tasso di rendimento della serie.";
// %1 is the number of rates.
inline constexpr std::string_view kFlowsSeveralRoots =
    "La serie ha più di un tasso di rendimento: il VAN si annulla a %1 tassi diversi, e nessuno di loro da solo "
    "è «il» rendimento dell'investimento.";
inline constexpr std::string_view kFlowsMultipleRoot =
    "A un tasso indicato come doppio il VAN tocca lo zero senza cambiare segno.";
inline constexpr std::string_view kFlowsIncomplete =
    "Attenzione: la ricerca dei tassi non ha potuto esaminare tutto l'intervallo; potrebbero esserci altri tassi.";
inline constexpr std::string_view kFlowsDoubleRoot = " (doppio)";
inline constexpr std::string_view kFlowsMirrNeeds =
    "non calcolabile: servono un flusso negativo, uno positivo, più di un periodo e i due tassi del TIRM";
inline constexpr std::string_view kFlowsNeedDates = "serve una data per ogni flusso";
inline constexpr std::string_view kFlowsNever = "mai: i flussi cumulati finiscono sotto zero";
inline constexpr std::string_view kFlowsPeriod = "periodo ";
inline constexpr std::string_view kFlowsTooLarge = "troppo grande per essere calcolato";
inline constexpr std::string_view kFlowsOutOfMemory = "Memoria insufficiente per calcolare i flussi di cassa.";
inline constexpr std::string_view kFlowsComputing = "Calcolo in corso…";
// After flowsAt: the row beyond the most a series may have.
inline constexpr std::string_view kFlowsTooMany =
    "una serie può avere al massimo 100.000 flussi: questa riga è di troppo.";
inline constexpr std::string_view kFlowsNoSuchRow = "Quella riga non c'è nella tabella dei flussi.";
inline constexpr std::string_view kFlowsAdd = "Aggiungi";
inline constexpr std::string_view kFlowsRemove = "Rimuovi";
inline constexpr std::string_view kFlowsUp = "Su";
inline constexpr std::string_view kFlowsDown = "Giù";
inline constexpr std::string_view kFlowsPaste = "Incolla";
inline constexpr std::string_view kFlowsImport = "Importa CSV…";
inline constexpr std::string_view kFlowsPasteNotDone = "Non è stato incollato nulla: ";
// A pasted text that cannot be read: its rows are those of the text, not the table's.
inline constexpr std::string_view kFlowsPasteNotRead = "Non è stato incollato nulla (righe del testo incollato): ";
inline constexpr std::string_view kFlowsExportCsv = "Esporta CSV…";
inline constexpr std::string_view kFlowsCopy = "Copia";
inline constexpr std::string_view kFlowsClose = "Chiudi";
inline constexpr std::string_view kFlowsOpenFilter = "File CSV (*.csv *.txt)";
inline constexpr std::string_view kFlowsRoots = "Tassi a cui il VAN si annulla";
inline constexpr std::string_view kFlowsTableName = "Flussi di cassa";
// What a screen reader is told of new figures: the NPV (with the dates when
// every flow has one) and the IRRs as the window shows them, with the
// sentence about them unless it only says there is one; with no IRR, the
// sentence why.
inline constexpr std::string_view kFlowsNpvShort = "VAN";
inline constexpr std::string_view kFlowsXnpvShort = "VAN con le date";
inline std::string flowsAnnouncement(bool dated, std::string_view npv, const std::vector<std::string> &irr,
                                     std::string_view irrSentence)
{
    std::string s = std::string(dated ? kFlowsXnpvShort : kFlowsNpvShort) + ": " + std::string(npv) + ".";
    if (irr.empty())
        return s + " " + std::string(irrSentence);
    s += " " + std::string(dated ? kFlowsXirr : kFlowsIrr) + ": ";
    for (std::size_t k = 0; k < irr.size(); ++k)
        s += (k ? "; " : "") + irr[k];
    s += ".";
    if (irrSentence != kFlowsOneRoot)
        s += " " + std::string(irrSentence);
    return s;
}
// The NPV profile in words: the rates it spans (as its axis labels them)
// and the rates marked where the value is nil.
inline std::string profileDescription(bool dated, std::string_view fromRate, std::string_view toRate,
                                      const std::vector<std::string> &roots)
{
    std::string s = "La linea mostra il " + std::string(dated ? kFlowsXnpvShort : kFlowsNpvShort) + " per tassi da " +
                    std::string(fromRate) + " % a " + std::string(toRate) + " %; ";
    if (roots.empty())
        return s + "nessun tasso in cui si annulla.";
    s += roots.size() == 1 ? "segnato il tasso in cui si annulla: " : "segnati i tassi in cui si annulla: ";
    for (std::size_t k = 0; k < roots.size(); ++k)
        s += (k ? "; " : "") + roots[k];
    return s + ".";
}
inline constexpr std::string_view kFlowsProfileEmpty = "Il grafico è vuoto: i flussi non danno ancora un profilo.";
inline constexpr std::string_view kFlowsCsvWritten = "I flussi di cassa sono stati esportati.";
inline constexpr std::string_view kFlowsCsvImported = "I flussi di cassa sono stati importati.";
inline constexpr std::string_view kFlowsHelp =
    "Scrivi un flusso per riga: nella prima colonna il periodo (0 è oggi) oppure la data (25/12/2026 o "
    "2026-12-25), o niente per contare le righe come periodi 0, 1, 2…; nella seconda l'importo, negativo se "
    "pagato e positivo se incassato. Puoi incollare una colonna o due da un foglio di calcolo.";
// Where a field is wrong: "Riga 3, colonna 2 (Importo): " then what.
inline std::string flowsAt(std::size_t row, int column)
{
    static constexpr std::string_view names[] = {kFlowsColumnWhen, kFlowsColumnAmount, kFlowsColumnNote};
    std::string s = "Riga " + std::to_string(row) + ", colonna " + std::to_string(column);
    if (column >= 1 && column <= 3)
        s += " (" + std::string(names[column - 1]) + ")";
    return s + ": ";
}
// Each follows flowsAt and the field quoted.
inline constexpr std::string_view kFlowsNotAmount =
    " non è un importo: scrivilo come 1.234,56 o -1234,56, con al massimo due decimali e al massimo "
    "100.000.000.000,00.";
inline constexpr std::string_view kFlowsNotWhen =
    " non è né un periodo (un numero intero da 0 a 1.000.000) né una data (25/12/2026 o 2026-12-25, anni dal "
    "1900 al 9999).";
inline constexpr std::string_view kFlowsNoteTooLong = "la nota è più lunga di 200 caratteri.";
// After flowsAt: the row's kind differs from the first row's (%1: what the first row has).
inline constexpr std::string_view kFlowsMixed =
    "ogni riga deve indicare il tempo come la prima, che ha %1: tutte un periodo, tutte una data, oppure nessuna.";
inline constexpr std::string_view kFlowsKindPeriod = "un periodo";
inline constexpr std::string_view kFlowsKindDate = "una data";
inline constexpr std::string_view kFlowsKindNothing = "la colonna vuota";
// After flowsAt: %1 the row's date, %2 the first row's.
inline constexpr std::string_view kFlowsDateBeforeFirst =
    "la data %1 viene prima di quella della prima riga (%2): con le date, la prima riga deve avere la data più "
    "vecchia.";
// Reading a CSV of flows: the file name quoted, then one reason.
inline constexpr std::string_view kFlowsCsvNotRead = "Il file non è stato importato: ";
// After flowsAt: where the first byte that is not text lies.
inline constexpr std::string_view kFlowsCsvNotText = "non è un file di testo CSV (contiene byte non validi in UTF-8).";
inline constexpr std::string_view kFlowsCsvTooBig = "è più grande di 64 MB.";
inline constexpr std::string_view kFlowsCsvEmpty = "non contiene nessun flusso.";
inline constexpr std::string_view kFlowsCsvUnreadable = "non si può leggere.";
inline constexpr std::string_view kFlowsCsvQuote = "le virgolette aperte non sono chiuse.";
inline constexpr std::string_view kFlowsCsvFields = "una riga ha più di tre colonne.";
inline constexpr std::string_view kFlowsRateNotValid =
    " non è un tasso valido: scrivi un numero in per cento maggiore di -100, per esempio 7,5.";

// Days between two dates.
inline constexpr std::string_view kDaysTitle = "GIORNI TRA DUE DATE";
inline constexpr std::string_view kDaysFrom = "Dalla data";
inline constexpr std::string_view kDaysTo = "Alla data";
inline constexpr std::string_view kDaysActual = "Giorni effettivi";
inline constexpr std::string_view kDays360European = "Giorni 30/360 europeo";
inline constexpr std::string_view kDays360Us = "Giorni 30/360 USA (NASD)";
inline constexpr std::string_view kDaysAct360 = "Frazione d'anno effettivi/360";
inline constexpr std::string_view kDaysAct365 = "Frazione d'anno effettivi/365";
inline constexpr std::string_view kDaysAdd = "Aggiungi alla prima data";
inline constexpr std::string_view kDaysAdded = "Data risultante";
inline constexpr std::string_view kDaysUnitDays = "giorni";
inline constexpr std::string_view kDaysUnitMonths = "mesi";
// A step of one (or minus one): "1 giorno", "-1 mese".
inline constexpr std::string_view kDaysUnitDay = "giorno";
inline constexpr std::string_view kDaysUnitMonth = "mese";
inline constexpr std::string_view kDaysNotDate =
    " non è una data: scrivila come 25/12/2026 o 2026-12-25 (anni dal 1900 al 9999).";
inline constexpr std::string_view kDaysNotCount =
    " non è un numero intero di giorni o di mesi (da -3.000.000 a 3.000.000).";
inline constexpr std::string_view kDaysOutOfRange = "la data risultante è fuori dagli anni dal 1900 al 9999";
inline constexpr std::string_view kDaysMissing = "scrivi le due date";
inline constexpr std::string_view kDaysFormula =
    "30/360 europeo: un 31 conta come 30; 30/360 USA (NASD): anche la fine di febbraio conta come 30 quando è la "
    "data iniziale. Frazioni d'anno: giorni effettivi / 360 e / 365.";
// What a screen reader is told of new counts: the actual days and the date
// reached, as the window shows them ("" when it shows neither).
inline std::string daysAnnouncement(std::string_view actual, std::string_view added)
{
    std::string s;
    if (!actual.empty())
        s = std::string(kDaysActual) + ": " + std::string(actual) + ".";
    if (!added.empty())
        s += (s.empty() ? "" : " ") + std::string(kDaysAdded) + ": " + std::string(added) + ".";
    return s;
}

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
inline constexpr std::string_view kValueNotTaken = "l'opzione non accetta un valore: ";
inline constexpr std::string_view kEmptyScriptName = "manca il nome del file dopo ";
inline constexpr std::string_view kUnexpectedArgument = "argomento inatteso: ";
inline constexpr std::string_view kNeedsGraphicalSession =
    "velmora: serve una sessione grafica (X11 o Wayland): DISPLAY, WAYLAND_DISPLAY e QT_QPA_PLATFORM non sono "
    "impostate.";
// The display that the graphical session names does not answer: followed by
// its name in «», then kDisplayUnreachableEnd.
inline constexpr std::string_view kDisplayUnreachable = "velmora: impossibile aprire lo schermo ";
inline constexpr std::string_view kDisplayUnreachableEnd = ": la sessione grafica non risponde o non esiste.";
// Followed by the platform's name in «»: no platform of that name could start.
inline constexpr std::string_view kPlatformUnavailable = "velmora: impossibile avviare la piattaforma grafica ";
// Followed by the path of the script as given.
inline constexpr std::string_view kScriptUnreadable = "velmora: impossibile leggere lo script ";

// Modal dialogs drawn with a title strip of their own (where the window
// system's frame would offer minimise and maximise).
inline constexpr std::string_view kDialogClose = "Chiudi";
inline constexpr std::string_view kDialogCloseDescription = "Chiude la finestra di dialogo, come il tasto Esc.";

} // namespace velmora::messages
