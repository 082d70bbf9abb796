// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/keeper.h"

#include <cstdlib>

namespace velmora::history {

Store *Keeper::store()
{
    if (!store_) {
        store_.emplace(Store::open(dataDir_));
        pendingNotice_ = store_->notice();
    }
    return store_->available() ? &*store_ : nullptr;
}

std::string Keeper::takeNotice()
{
    store();
    return once(std::exchange(pendingNotice_, {}));
}

std::string Keeper::once(const std::string &sentence)
{
    if (sentence.empty() || !told_.insert(sentence).second)
        return {};
    return sentence;
}

std::string Keeper::record(const Window &w, const ResultRecord &r)
{
    if (!recording_)
        return {};
    return record(toRecord(w, r));
}

std::string Keeper::record(const Record &r)
{
    if (!recording_)
        return {};
    Store *s = store();
    std::string notice = takeNotice();
    if (s && !s->readOnly() && !s->record(r) && notice.empty())
        notice = once(s->notice());
    return notice;
}

Record toRecord(const Window &w, const ResultRecord &r)
{
    Record out;
    out.form = std::string(w.name());
    out.caption = std::string(w.def().caption);
    out.answers = r.answers;
    out.ticks = r.ticks;
    out.decimal = r.decimal;
    out.grouping = r.grouping;
    out.captions = r.captions;
    out.formula = r.formula;
    for (const std::string &label : r.resultLabels)
        if (const ControlState *c = w.find(label)) {
            if (!out.result.empty())
                out.result += ' ';
            out.result += c->caption;
        }
    return out;
}

ResultRecord toResult(const Record &record, const WindowDef &def)
{
    ResultRecord r;
    r.answers = record.answers;
    r.ticks = record.ticks;
    r.decimal = record.decimal;
    r.grouping = record.grouping;
    r.captions = record.captions;
    r.formula = record.formula;
    if (!def.roles.results.empty()) {
        r.resultLabels.assign(def.roles.results.begin(), def.roles.results.end());
        return r;
    }
    // A window whose every computation names its own result (a solver): the
    // value label that shows the recorded result, the last written of them.
    for (const EchoRow &row : def.roles.rows)
        for (const auto &[control, text] : record.captions)
            if (control == row.value && text == record.result)
                r.resultLabels = {control};
    return r;
}

std::filesystem::path dataDirFromEnvironment()
{
    return dataDirFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

} // namespace velmora::history
