// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/model.h"

namespace velmora {

// Each window's definition lives beside its handler; these return them. The
// comment gives the id each window keeps in scripts and the history.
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

} // namespace velmora
