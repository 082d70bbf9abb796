// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/windows.h"

#include <array>

namespace velmora {

// Each window's description lives in its own file; the comment gives the id it
// keeps in scripts and the history.
const WindowDef &topicMenuWindow();          // Form1
const WindowDef &futureValueSolverWindow();  // Form2
const WindowDef &annuitySolverWindow();      // Form3
const WindowDef &regularDepositWindow();     // Form4
const WindowDef &regularWithdrawalWindow();  // Form5
const WindowDef &initialInvestmentWindow();  // Form6
const WindowDef &minimumInvestmentWindow();  // Form7
const WindowDef &nominalRateWindow();        // Form8
const WindowDef &effectiveRateWindow();      // Form9
const WindowDef &depreciationRateWindow();   // Form10
const WindowDef &depreciationAmountWindow(); // Form11
const WindowDef &residualValueWindow();      // Form12
const WindowDef &billDiscountWindow();       // Form13
const WindowDef &loanPrincipalWindow();      // Form14
const WindowDef &regularPaymentWindow();     // Form15
const WindowDef &lastPaymentWindow();        // Form16
const WindowDef &remainingBalanceWindow();   // Form17
const WindowDef &loanTermWindow();           // Form18
const WindowDef &annualRateWindow();         // Form19

std::span<const WindowDef *const> allWindows()
{
    static const std::array defs = {
        &topicMenuWindow(),         &futureValueSolverWindow(), &annuitySolverWindow(),      &regularDepositWindow(),
        &regularWithdrawalWindow(), &initialInvestmentWindow(), &minimumInvestmentWindow(),  &nominalRateWindow(),
        &effectiveRateWindow(),     &depreciationRateWindow(),  &depreciationAmountWindow(), &residualValueWindow(),
        &billDiscountWindow(),      &loanPrincipalWindow(),     &regularPaymentWindow(),     &lastPaymentWindow(),
        &remainingBalanceWindow(),  &loanTermWindow(),          &annualRateWindow(),
    };
    return defs;
}

const WindowDef *findWindowDef(std::string_view name)
{
    for (const WindowDef *def : allWindows())
        if (def->name == name)
            return def;
    return nullptr;
}

} // namespace velmora
