// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/loan/plan_fields.h"

#include "messages/messages.h"
#include "values/amount_text.h"

#include <array>
#include <cstdlib>

namespace velmora {
namespace {

namespace m = messages;

// One row per field: the stable key that planConditionTexts writes before "=" and planFieldNamed
// looks up, and the label that refusals show. The order of the rows is the order of the written
// texts. Renaming a key makes texts written earlier unreadable, because planConditionsFromTexts
// gives up on a key it does not know.
constexpr std::array kFields = {
    PlanFieldInfo{PlanField::Capital, "capital", m::kPlanFieldCapital},
    PlanFieldInfo{PlanField::Rate, "rate", m::kPlanFieldRate},
    PlanFieldInfo{PlanField::PerYear, "perYear", m::kPlanFieldPerYear},
    PlanFieldInfo{PlanField::Term, "term", m::kPlanFieldTerm},
    PlanFieldInfo{PlanField::Instalment, "instalment", m::kPlanFieldInstalment},
    PlanFieldInfo{PlanField::Method, "method", m::kPlanFieldMethod},
    PlanFieldInfo{PlanField::Rounding, "rounding", m::kPlanFieldRounding},
    PlanFieldInfo{PlanField::PreTechnical, "preTechnical", m::kPlanFieldPreTechnical},
    PlanFieldInfo{PlanField::PreTechnicalApart, "preTechnicalApart", m::kPlanFieldPreTechnicalApart},
    PlanFieldInfo{PlanField::PreFinancial, "preFinancial", m::kPlanFieldPreFinancial},
    PlanFieldInfo{PlanField::FeeUpfront, "feeUpfront", m::kPlanFieldFeeUpfront},
    PlanFieldInfo{PlanField::FeeWithheld, "feeWithheld", m::kPlanFieldFeeWithheld},
    PlanFieldInfo{PlanField::FeeInstalment, "feeInstalment", m::kPlanFieldFeeInstalment},
    PlanFieldInfo{PlanField::InsuranceInstalment, "insuranceInstalment", m::kPlanFieldInsuranceInstalment},
    PlanFieldInfo{PlanField::InsurancePremium, "insurancePremium", m::kPlanFieldInsurancePremium},
    PlanFieldInfo{PlanField::TaxPercent, "taxPercent", m::kPlanFieldTaxPercent},
    PlanFieldInfo{PlanField::StatementCost, "statementCost", m::kPlanFieldStatementCost},
    PlanFieldInfo{PlanField::Penalty, "penalty", m::kPlanFieldPenalty},
};

constexpr std::int64_t kMaxAmountCents = 1000000000000; // 10 000 000 000,00
// Bounds every "after instalment n" that is read, the pre-financial periods (one less, so that at
// least one row is left for the plan itself) and the term, where it counts years.
constexpr std::int64_t kMaxPlanRows = 1000000;

// Throws CalcFailure with the field's label and the reason put together. Being noreturn, it can
// close a branch: code after a refused check may rely on the check having held.
[[noreturn]] void refuse(std::string_view field, std::string_view why)
{
    throw CalcFailure(m::planFieldError(field, why));
}

// Separators are code points while the typed text is bytes. A separator may take several bytes (a
// no-break space takes two), so readDecimal compares substrings and not single chars.
std::string utf8(char32_t c)
{
    std::string s;
    appendUtf8(s, c);
    return s;
}

// The typed number as a whole number of units of 10^-scale, exactly.
std::int64_t readDecimal(std::string_view field, std::string_view text, Separators sep, int scale)
{
    // The number is read twice: readNumber decides whether the text is a number at all, and its
    // failure is replaced by one that names the field. Its result is dropped, since the digits are
    // taken from the text below to keep the value exact.
    try {
        (void)readNumber(text, sep); // the program's rule for what a number is
    } catch (const CalcFailure &) {
        refuse(field, m::kPlanNotNumber);
    }
    std::string s(text);
    const std::string group = utf8(sep.grouping);
    const std::string dec = utf8(sep.decimal);
    // The text is rewritten with '.' as the decimal point and without grouping or blanks, so that
    // the scan below and strtol do not depend on the separators. Where grouping stands is not
    // checked here.
    std::string plain;
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, dec.size(), dec) == 0) {
            plain += '.';
            i += dec.size();
        } else if (!group.empty() && s.compare(i, group.size(), group) == 0) {
            i += group.size();
        } else if (s[i] == ' ' || s[i] == '\t') {
            ++i;
        } else {
            plain += s[i++];
        }
    }
    bool negative = false;
    std::size_t i = 0;
    if (i < plain.size() && (plain[i] == '+' || plain[i] == '-'))
        negative = plain[i++] == '-';
    // The value is held as digits times 10^exponent: each digit after the point lowers the
    // exponent by one. With scale 2, "12,5" gives digits 125 and exponent -1, then +1 once the
    // scale is added, hence 1250 cents.
    std::string digits;
    int exponent = 0;
    bool point = false;
    for (; i < plain.size(); ++i) {
        const char ch = plain[i];
        if (ch >= '0' && ch <= '9') {
            digits += ch;
            if (point)
                --exponent;
        } else if (ch == '.') {
            point = true;
        } else if (ch == 'e' || ch == 'E') {
            // strtol clamps a huge exponent to the limits of long, so the range check still
            // catches it. The bound of 40 also keeps the int sum and the scaling loops small.
            // "1e3" at scale 2 ends with exponent 5, which is 100000.
            const long e = std::strtol(plain.c_str() + i + 1, nullptr, 10);
            if (e > 40 || e < -40)
                refuse(field, e > 0 ? m::kPlanTooLarge : m::kPlanTooManyDecimals);
            exponent += static_cast<int>(e);
            break;
        } else {
            refuse(field, m::kPlanNotNumber);
        }
    }
    exponent += scale;
    // Drop the digits beyond the scale: they must all be zero.
    while (exponent < 0) {
        // Only zeros were dropped, so the value is zero, as for "0e-10". The exponent stays
        // negative and the scaling loop further down does not run.
        if (digits.empty())
            break;
        // Nothing is rounded: at scale 2, "12,500" loses one zero and becomes 1250, while "12,505"
        // is refused.
        if (digits.back() != '0')
            refuse(field, m::kPlanTooManyDecimals);
        digits.pop_back();
        ++exponent;
    }
    std::int64_t value = 0;
    for (char ch : digits) {
        // The builtins report overflow instead of wrapping silently, so a long run of digits ends
        // in a refusal and not in a wrong amount. Leading zeros do no harm.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, ch - '0', &value))
            refuse(field, m::kPlanTooLarge);
    }
    for (; exponent > 0; --exponent)
        if (__builtin_mul_overflow(value, 10, &value))
            refuse(field, m::kPlanTooLarge);
    // value was built from digits without overflow, so it is never negative here and its negation
    // always fits.
    return negative ? -value : value;
}

// Reads cents. With positive set, zero is refused as well as negative amounts; without it zero
// passes, which is how a cost is switched off. The cap itself is still accepted.
Cents readAmount(std::string_view field, std::string_view text, Separators sep, bool positive)
{
    const std::int64_t c = readDecimal(field, text, sep, 2);
    if (positive ? c <= 0 : c < 0)
        refuse(field, positive ? m::kPlanNotPositive : m::kPlanNegative);
    if (c > kMaxAmountCents)
        refuse(field, m::kPlanTooLarge);
    return c;
}

// Eight decimals match PlanPercent, so "3,5" becomes 350000000. Both 0 and exactly 100 % are
// accepted.
PlanPercent readPercent(std::string_view field, std::string_view text, Separators sep)
{
    const std::int64_t p = readDecimal(field, text, sep, 8);
    if (p < 0)
        refuse(field, m::kPlanNegative);
    if (p > 100 * kPercentUnit)
        refuse(field, m::kPlanRateTooLarge);
    return p;
}

// Reads at scale 8 rather than 0 so that "12,5" is refused as not whole instead of as having too
// many decimals; "12,0" passes as 12. The result lies in 0..most, and a caller that needs at least
// 1 checks that itself.
std::int64_t readWhole(std::string_view field, std::string_view text, Separators sep, std::int64_t most)
{
    const std::int64_t scaled = readDecimal(field, text, sep, 8);
    if (scaled % 100000000 != 0)
        refuse(field, m::kPlanNotWhole);
    const std::int64_t w = scaled / 100000000;
    if (w < 0)
        refuse(field, m::kPlanNegative);
    if (w > most)
        refuse(field, m::kPlanTooLarge);
    return w;
}

// A whole number written with the plan's separators: no grouping below 1000.
std::string wholeText(std::int64_t v)
{
    return std::to_string(v);
}

// value / 10^scale without trailing zeros beyond `keep` decimals.
std::string decimalText(std::int64_t value, int scale, int keep, Separators sep)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic is defined even for the smallest int64, whose magnitude does
    // not fit in the signed type.
    const std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::uint64_t unit = 1;
    for (int k = 0; k < scale; ++k)
        unit *= 10;
    std::string whole = std::to_string(u / unit);
    std::string frac = std::to_string(u % unit);
    // Restores the leading zeros that to_string loses: 1205 at scale 2 leaves remainder 5, which
    // must read "05".
    frac.insert(0, static_cast<std::size_t>(scale) - frac.size(), '0');
    while (static_cast<int>(frac.size()) > keep && frac.back() == '0')
        frac.pop_back();
    std::string out = negative ? "-" : "";
    out += whole;
    if (!frac.empty())
        out += utf8(sep.decimal) + frac;
    return out;
}

} // namespace

// The span points into a constant with static storage, so callers may keep it.
std::span<const PlanFieldInfo> planFields()
{
    return kFields;
}

// The match is exact, including case. An unknown key gives nullopt, which lets
// planConditionsFromTexts reject the text.
std::optional<PlanField> planFieldNamed(std::string_view key)
{
    for (const PlanFieldInfo &f : kFields)
        if (f.key == key)
            return f.field;
    return std::nullopt;
}

// Expects a field that is in kFields; any other value gets the first row, so a new field needs its
// row there or its refusals would carry the label of the capital.
const PlanFieldInfo &planFieldInfo(PlanField field)
{
    for (const PlanFieldInfo &f : kFields)
        if (f.field == field)
            return f;
    return kFields[0];
}

// Reads text by the rules of the field and stores it. A refusal throws before c is touched, so a
// failed edit leaves the conditions as they were. Setting one field may clear others, which makes
// the order of calls matter: the term clears the instalment, while the instalment leaves the term
// stored.
void setPlanField(PlanConditions &c, PlanField field, std::string_view text, Separators sep)
{
    const std::string_view name = planFieldInfo(field).label;
    // A loan window's own instalment holds only for that window's loan.
    const auto loanChanged = [&c] {
        // Without the window's instalment the term decides again. An instalment the user typed
        // (windowTerm false) is kept. This runs even when the new value equals the old one.
        if (c.windowTerm) {
            c.windowTerm = false;
            c.instalment.reset();
        }
    };
    switch (field) {
    case PlanField::Capital:
        c.capital = readAmount(name, text, sep, true);
        loanChanged();
        break;
    case PlanField::Rate:
        c.tan = readPercent(name, text, sep);
        loanChanged();
        break;
    case PlanField::PerYear: {
        const std::int64_t n = readWhole(name, text, sep, 365);
        // readWhole lets 0 through, but the plan divides the year by this number.
        if (n < 1)
            refuse(name, m::kPlanPerYearRange);
        c.perYear = n;
        loanChanged();
        break;
    }
    case PlanField::Term: {
        // Thousandths of a year: "1,5" is stored as 1500, and a fourth decimal other than zero is
        // refused.
        const std::int64_t t = readDecimal(name, text, sep, 3);
        if (t <= 0)
            refuse(name, m::kPlanNotPositive);
        if (t > kMaxPlanRows * 1000)
            refuse(name, m::kPlanTooLarge);
        c.termMilli = t;
        // Term and instalment each determine the other, so a typed term takes the place of any
        // instalment, the window's own included.
        c.instalment.reset();
        c.windowTerm = false;
        break;
    }
    case PlanField::Instalment:
        // termMilli stays as it was. With windowTerm off, planFieldText shows the term as empty,
        // though planConditionTexts still writes it.
        c.instalment = readAmount(name, text, sep, true);
        c.windowTerm = false;
        break;
    case PlanField::Method:
        if (text == "francese")
            c.method = PlanMethod::French;
        else if (text == "italiana")
            c.method = PlanMethod::Italian;
        else
            refuse(name, m::kPlanMethodChoice);
        break;
    case PlanField::Rounding:
        if (text == "window")
            c.rounding = PlanRounding::Window;
        else if (text == "cents")
            c.rounding = PlanRounding::Cents;
        else
            refuse(name, m::kPlanRoundingChoice);
        break;
    case PlanField::PreTechnical:
        c.preTechnicalDays = readWhole(name, text, sep, 3660);
        break;
    case PlanField::PreTechnicalApart:
    case PlanField::FeeWithheld: {
        bool flag = false;
        // Both yes/no fields share the reading; only "0" and "1" are accepted, and the conditional
        // picks the member to store into.
        if (text == "1")
            flag = true;
        else if (text != "0")
            refuse(name, m::kPlanZeroOrOne);
        (field == PlanField::FeeWithheld ? c.feeWithheld : c.preTechnicalApart) = flag;
        break;
    }
    case PlanField::PreFinancial:
        c.preFinancialPeriods = readWhole(name, text, sep, kMaxPlanRows - 1);
        break;
    case PlanField::FeeUpfront:
        c.feeUpfront = readAmount(name, text, sep, false);
        break;
    case PlanField::FeeInstalment:
        c.feeInstalment = readAmount(name, text, sep, false);
        break;
    case PlanField::InsuranceInstalment:
        c.insuranceInstalment = readAmount(name, text, sep, false);
        break;
    case PlanField::InsurancePremium:
        c.insurancePremium = readAmount(name, text, sep, false);
        break;
    case PlanField::TaxPercent:
        c.taxPercent = readPercent(name, text, sep);
        break;
    case PlanField::StatementCost:
        c.statementCost = readAmount(name, text, sep, false);
        break;
    case PlanField::Penalty:
        c.penaltyPercent = readPercent(name, text, sep);
        break;
    }
}

// The editable form: no grouping and no padding zeros, so that setPlanField reads it back with the
// same separators. Choices come back as the words it accepts, not as the labels planFieldShown
// gives.
std::string planFieldText(const PlanConditions &c, PlanField field, Separators sep)
{
    const auto amount = [&](Cents v) { return decimalText(v, 2, 0, sep); };
    switch (field) {
    case PlanField::Capital:
        return amount(c.capital);
    case PlanField::Rate:
        return decimalText(c.tan, 8, 0, sep);
    case PlanField::PerYear:
        return wholeText(c.perYear);
    case PlanField::Term:
        // Empty when a typed instalment decides the length; with a window's own instalment both
        // values hold and the term is shown.
        return c.instalment && !c.windowTerm ? std::string() : decimalText(c.termMilli, 3, 0, sep);
    case PlanField::Instalment:
        return c.instalment ? amount(*c.instalment) : std::string();
    case PlanField::Method:
        return c.method == PlanMethod::French ? "francese" : "italiana";
    case PlanField::Rounding:
        return c.rounding == PlanRounding::Window ? "window" : "cents";
    case PlanField::PreTechnical:
        return wholeText(c.preTechnicalDays);
    case PlanField::PreTechnicalApart:
        return c.preTechnicalApart ? "1" : "0";
    case PlanField::PreFinancial:
        return wholeText(c.preFinancialPeriods);
    case PlanField::FeeUpfront:
        return amount(c.feeUpfront);
    case PlanField::FeeWithheld:
        return c.feeWithheld ? "1" : "0";
    case PlanField::FeeInstalment:
        return amount(c.feeInstalment);
    case PlanField::InsuranceInstalment:
        return amount(c.insuranceInstalment);
    case PlanField::InsurancePremium:
        return amount(c.insurancePremium);
    case PlanField::TaxPercent:
        return decimalText(c.taxPercent, 8, 0, sep);
    case PlanField::StatementCost:
        return amount(c.statementCost);
    case PlanField::Penalty:
        return decimalText(c.penaltyPercent, 8, 0, sep);
    }
    return {};
}

// The form for reading, not for editing: grouped amounts, rates with at least two decimals and a
// sign, translated choices, and a dash where planFieldText is empty. Its results should not be
// passed to setPlanField.
std::string planFieldShown(const PlanConditions &c, PlanField field, Separators sep)
{
    switch (field) {
    case PlanField::Capital:
        return centsText(c.capital, sep);
    case PlanField::Instalment:
        return c.instalment ? centsText(*c.instalment, sep) : std::string("—");
    case PlanField::FeeUpfront:
        return centsText(c.feeUpfront, sep);
    case PlanField::FeeInstalment:
        return centsText(c.feeInstalment, sep);
    case PlanField::InsuranceInstalment:
        return centsText(c.insuranceInstalment, sep);
    case PlanField::InsurancePremium:
        return centsText(c.insurancePremium, sep);
    case PlanField::StatementCost:
        return centsText(c.statementCost, sep);
    case PlanField::Rate:
        return percentText(c.tan, sep) + " %";
    case PlanField::TaxPercent:
        return percentText(c.taxPercent, sep) + " %";
    case PlanField::Penalty:
        return percentText(c.penaltyPercent, sep) + " %";
    case PlanField::Method:
        return std::string(c.method == PlanMethod::French ? m::kPlanMethodFrench : m::kPlanMethodItalian);
    case PlanField::Rounding:
        return std::string(c.rounding == PlanRounding::Window ? m::kPlanRoundingWindow : m::kPlanRoundingCents);
    case PlanField::FeeWithheld:
        return std::string(c.feeWithheld ? m::kYes : m::kNo);
    case PlanField::PreTechnicalApart:
        return std::string(c.preTechnicalApart ? m::kYes : m::kNo);
    case PlanField::Term: {
        const std::string t = planFieldText(c, field, sep);
        return t.empty() ? std::string("—") : t;
    }
    default:
        return planFieldText(c, field, sep);
    }
}

// Builds one change from its three texts or throws CalcFailure. The instalment number runs from 1
// to kMaxPlanRows, and a new rate of 0 is allowed. The words for keep are the ones
// planConditionTexts writes.
PlanRateChange readRateChange(std::string_view after, std::string_view tan, std::string_view keep, Separators sep)
{
    PlanRateChange ch;
    ch.after = readWhole(m::kPlanFieldRateAfter, after, sep, kMaxPlanRows);
    if (ch.after < 1)
        refuse(m::kPlanFieldRateAfter, m::kPlanNotPositive);
    ch.tan = readPercent(m::kPlanFieldNewRate, tan, sep);
    if (keep == "term")
        ch.keep = RateKeep::Term;
    else if (keep == "instalment")
        ch.keep = RateKeep::Instalment;
    else
        refuse(m::kPlanFieldRateAfter, m::kPlanKeepChoice);
    return ch;
}

// Works like readRateChange, but the amount must be above zero. Whether it exceeds the debt cannot
// be known here, as that depends on the plan.
PlanExtra readExtra(std::string_view after, std::string_view amount, std::string_view reduce, Separators sep)
{
    PlanExtra e;
    e.after = readWhole(m::kPlanFieldExtraAfter, after, sep, kMaxPlanRows);
    if (e.after < 1)
        refuse(m::kPlanFieldExtraAfter, m::kPlanNotPositive);
    e.amount = readAmount(m::kPlanFieldExtraAmount, amount, sep, true);
    if (reduce == "term")
        e.mode = ExtraMode::ShorterTerm;
    else if (reduce == "instalment")
        e.mode = ExtraMode::LowerInstalment;
    else
        refuse(m::kPlanFieldExtraAfter, m::kPlanKeepChoice);
    return e;
}

std::string centsText(Cents c, Separators sep)
{
    return AmountFormat(sep, Grouping::Thousands).text(c);
}

// At least two decimals and up to eight: 350000000 gives "3,50" and 312500000 gives "3,125".
std::string percentText(PlanPercent p, Separators sep)
{
    return decimalText(p, 8, 2, sep);
}

// 345 hundredths give "3,45". A missing rate gives a message instead of a number, so callers must
// not assume the text is numeric.
std::string taegText(const std::optional<std::int64_t> &hundredths, Separators sep)
{
    if (!hundredths)
        return std::string(m::kPlanTaegNone);
    return decimalText(*hundredths, 2, 2, sep);
}

// Passes the window's values through setPlanField as text, so they meet the same limits as typed
// ones. A value the plan cannot hold exactly, such as a payment whose text has a third decimal
// other than zero, gives nullopt.
std::optional<PlanConditions> planConditionsOf(const LoanTerms &terms, const Numbers &n)
{
    const Separators sep = n.separators();
    PlanConditions c;
    c.rounding = PlanRounding::Window;
    try {
        const auto text = [&](const CalcValue &v) { return n.labelText(v); };
        setPlanField(c, PlanField::Capital, text(terms.principal), sep);
        setPlanField(c, PlanField::Rate, text(terms.rate), sep);
        setPlanField(c, PlanField::PerYear, text(terms.perYear), sep);
        if (terms.kind == ScheduleKind::TermGiven) {
            setPlanField(c, PlanField::Term, text(terms.term), sep);
            // The window's own payment: Form16's typed one, Form15's result.
            const Cents term = c.termMilli;
            // The order matters: setting the term clears the instalment, and setting the
            // instalment clears windowTerm. So the term goes first, then the payment, and the flag
            // is raised last.
            setPlanField(c, PlanField::Instalment, text(terms.payment), sep);
            c.termMilli = term;
            c.windowTerm = true;
        } else {
            // No term is given, so termMilli stays 0 and the length follows from the instalment.
            setPlanField(c, PlanField::Instalment, text(terms.payment), sep);
        }
    } catch (const CalcFailure &) {
        return std::nullopt;
    }
    return c;
}

// Carries the early repayments and their penalty over when both describe the same loan, judged by
// the six values compared here. Everything else, rate changes and costs included, stays as in
// fresh. A null earlier returns fresh unchanged.
PlanConditions keepChangesOfSameLoan(PlanConditions fresh, const PlanConditions *earlier)
{
    if (earlier && earlier->capital == fresh.capital && earlier->tan == fresh.tan &&
        earlier->perYear == fresh.perYear && earlier->termMilli == fresh.termMilli &&
        earlier->instalment == fresh.instalment && earlier->windowTerm == fresh.windowTerm) {
        fresh.extras = earlier->extras;
        fresh.penaltyPercent = earlier->penaltyPercent;
    }
    return fresh;
}

// Writes "key=value" lines that planConditionsFromTexts reads back, provided both get the same
// separators. Fields come first, then windowTerm, then one line for each rate change and early
// repayment in their order.
std::vector<std::string> planConditionTexts(const PlanConditions &c, Separators sep)
{
    std::vector<std::string> out;
    for (const PlanFieldInfo &f : kFields) {
        std::string value = planFieldText(c, f.field, sep);
        // The term is kept even when an instalment is given, so that a
        // window's own instalment over its term comes back as it was.
        if (f.field == PlanField::Term)
            value = decimalText(c.termMilli, 3, 0, sep);
        out.push_back(std::string(f.key) + "=" + value);
    }
    // windowTerm has no row in kFields, so the loop above does not write it.
    out.push_back(std::string("windowTerm=") + (c.windowTerm ? "1" : "0"));
    for (const PlanRateChange &ch : c.rateChanges)
        out.push_back("rateChange=" + std::to_string(ch.after) + ";" + decimalText(ch.tan, 8, 0, sep) + ";" +
                      (ch.keep == RateKeep::Term ? "term" : "instalment"));
    for (const PlanExtra &e : c.extras)
        out.push_back("extra=" + std::to_string(e.after) + ";" + decimalText(e.amount, 2, 0, sep) + ";" +
                      (e.mode == ExtraMode::ShorterTerm ? "term" : "instalment"));
    return out;
}

// All or nothing: a line without "=", an unknown key or a refused value gives nullopt. Keys that
// do not appear keep their defaults, and a field given twice takes the later value, while rate
// changes and early repayments add up.
std::optional<PlanConditions> planConditionsFromTexts(const std::vector<std::string> &texts, Separators sep)
{
    PlanConditions c;
    // Held back until every line is read: setting the term, or the capital once windowTerm is on,
    // would clear an instalment already stored. This way the order of the lines does not matter.
    std::optional<Cents> instalment;
    bool windowTerm = false;
    try {
        for (const std::string &t : texts) {
            const std::size_t eq = t.find('=');
            if (eq == std::string::npos)
                return std::nullopt;
            const std::string key = t.substr(0, eq);
            const std::string value = t.substr(eq + 1);
            if (key == "rateChange" || key == "extra") {
                // Splits at the first two semicolons: "12;5000;term" has them at 2 and 7, giving
                // "12", "5000" and "term". A further semicolon stays in the third part, which the
                // reader then refuses.
                const std::size_t a = value.find(';');
                const std::size_t b = a == std::string::npos ? a : value.find(';', a + 1);
                if (b == std::string::npos)
                    return std::nullopt;
                const std::string_view v(value);
                if (key == "rateChange")
                    c.rateChanges.push_back(
                        readRateChange(v.substr(0, a), v.substr(a + 1, b - a - 1), v.substr(b + 1), sep));
                else
                    c.extras.push_back(readExtra(v.substr(0, a), v.substr(a + 1, b - a - 1), v.substr(b + 1), sep));
            } else if (key == "windowTerm") {
                windowTerm = value == "1";
            } else if (key == "instalment") {
                if (!value.empty()) {
                    // A throwaway object gives the instalment the usual checks without touching c.
                    PlanConditions scratch;
                    setPlanField(scratch, PlanField::Instalment, value, sep);
                    instalment = scratch.instalment;
                }
            } else if (key == "term" && (value.empty() || value == "0")) {
                // setPlanField refuses a term of zero, yet planConditionTexts writes "0" for a
                // loan defined by its instalment alone.
                continue; // a term computed from the instalment
            } else if (const std::optional<PlanField> f = planFieldNamed(key)) {
                setPlanField(c, *f, value, sep);
            } else {
                return std::nullopt;
            }
        }
    } catch (const CalcFailure &) {
        return std::nullopt;
    }
    c.instalment = instalment;
    // The flag means nothing without an instalment, so it is dropped when none was read.
    c.windowTerm = windowTerm && instalment;
    return c;
}

} // namespace velmora
