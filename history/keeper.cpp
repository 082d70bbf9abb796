// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/keeper.h"

#include "messages/messages.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace velmora::history {

namespace {

namespace msg = velmora::messages;
using Clock = std::chrono::steady_clock;

// At most this many results wait in memory (about 100 MB at worst); beyond,
// a result is not kept, as the status already says.
constexpr std::size_t kMaxQueued = 100000;
// The pauses between attempts while writing fails: from the first to the
// longest, doubling.
constexpr std::chrono::milliseconds kFirstPause{200}, kLongestPause{5000};

std::string cause(Store::Fault fault, int code)
{
    switch (fault) {
    case Store::Fault::Busy:
        return std::string(msg::kHistoryCauseBusy);
    case Store::Fault::Full:
        return std::string(msg::kHistoryCauseFull);
    case Store::Fault::ReadOnly:
        return std::string(msg::kHistoryCauseReadOnly);
    case Store::Fault::Io:
        return std::string(msg::kHistoryCauseIo);
    case Store::Fault::Damaged:
        return std::string(msg::kHistoryCauseDamaged);
    case Store::Fault::None:
    case Store::Fault::NoPlace:
        return std::string(msg::kHistoryCauseNoPlace);
    case Store::Fault::Other:
        break;
    }
    return std::string(msg::kHistoryCauseOther) + std::to_string(code);
}

std::string pending(const std::string &why)
{
    return std::string(msg::kHistoryPendingBefore) + why + std::string(msg::kHistoryPendingAfter);
}

std::chrono::milliseconds longer(std::chrono::milliseconds pause)
{
    return pause.count() == 0 ? kFirstPause : std::min(pause * 2, kLongestPause);
}

} // namespace

Keeper::Keeper(std::filesystem::path dataDir) : dataDir_(std::move(dataDir))
{
    writer_ = std::thread([this] { run(); });
}

Keeper::~Keeper()
{
    finish();
}

std::string Keeper::finish()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable())
        writer_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t lost = queue_.size() + dropped_;
    if (lost == 0 || !recording_)
        return {};
    const std::string why = cause_.empty() ? std::string(msg::kHistoryCauseNoPlace) : cause_;
    if (lost == 1)
        return std::string(msg::kHistoryLostOneBefore) + why + std::string(msg::kHistoryLostOneAfter);
    return std::to_string(lost) + std::string(msg::kHistoryLostManyBefore) + why +
           std::string(msg::kHistoryLostManyAfter);
}

void Keeper::tell(std::string sentence)
{
    if (!sentence.empty() && told_.insert(sentence).second)
        notices_.push_back(std::move(sentence));
}

void Keeper::changed(std::unique_lock<std::mutex> &lock)
{
    lock.unlock();
    {
        const std::lock_guard<std::mutex> calling(listenerMutex_);
        if (listener_)
            listener_();
    }
    lock.lock();
}

void Keeper::setStatus(std::string status, std::unique_lock<std::mutex> &lock, bool announce)
{
    if (status == status_)
        return;
    // A change is told once as it happens; the status itself stays.
    if (announce)
        notices_.push_back(status.empty() ? std::string(msg::kHistoryRecordingAgain) : status);
    status_ = std::move(status);
    changed(lock);
}

void Keeper::run()
{
    std::optional<Store> store; // this thread's own connection
    std::chrono::milliseconds pause{0};
    std::optional<Clock::time_point> stopBy;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stop_ && !stopBy)
            stopBy = Clock::now() + std::chrono::milliseconds(kFinalWaitMs);
        if (stop_ && (queue_.empty() || Clock::now() >= *stopBy))
            break;
        // Opened at once (the check of a large file runs here, not in the
        // window), and again when another program has set the file aside.
        if ((!store || !store->available() || !store->current()) && (!opened_ || !queue_.empty())) {
            lock.unlock();
            Store fresh = Store::open(dataDir_, Store::Opening::Checked);
            lock.lock();
            store = std::move(fresh);
            const bool usable = store->available() && !store->readOnly();
            if (!usable && store->fault() != Store::Fault::Busy)
                tell(store->notice()); // no place, not ours, read-only, newer
            else if (usable)
                tell(store->notice()); // a damaged file set aside
            opened_ = true;
            if (!usable) {
                ++attempts_;
                const Store::Fault why = store->readOnly()                      ? Store::Fault::ReadOnly
                                         : store->fault() == Store::Fault::Busy ? Store::Fault::Busy
                                                                                : Store::Fault::NoPlace;
                // No place for the history was told already, by the store's own sentence.
                cause_ = cause(why, 0);
                if (!queue_.empty())
                    setStatus(pending(cause_), lock, why == Store::Fault::Busy);
                progress_.notify_all();
                if (stop_)
                    break;
                pause = longer(pause);
                const std::size_t size = queue_.size();
                wake_.wait_for(lock, pause, [&] { return stop_ || queue_.size() > size; });
                continue;
            }
            // The file is ready: a reader that found none may look again.
            changed(lock);
        }
        if (queue_.empty()) {
            progress_.notify_all();
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            continue;
        }
        const Record next = queue_.front();
        lock.unlock();
        const bool written = store->record(next);
        const Store::Fault fault = store->fault();
        const int code = store->faultCode();
        lock.lock();
        ++attempts_;
        if (written) {
            queue_.pop_front();
            pause = std::chrono::milliseconds{0};
            if (!status_.empty() && queue_.empty())
                setStatus({}, lock);
            else
                changed(lock);
            progress_.notify_all();
            continue;
        }
        if (fault == Store::Fault::Damaged)
            store.reset(); // opened again: the damaged file is set aside
        cause_ = cause(fault, code);
        setStatus(pending(cause_), lock);
        progress_.notify_all();
        if (stop_)
            break;
        pause = longer(pause);
        const std::size_t size = queue_.size();
        wake_.wait_for(lock, pause, [&] { return stop_ || queue_.size() > size; });
    }
    progress_.notify_all();
}

std::string Keeper::record(const Window &w, const ResultRecord &r)
{
    return record(toRecord(w, r));
}

std::string Keeper::record(Record r)
{
    if (!recording_)
        return takeNotice();
    // The time it was shown, however long it waits.
    if (r.time.empty())
        r.time = utcNow();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stop_)
            ++dropped_; // after finish(): nothing is written any more
        else if (queue_.size() < kMaxQueued)
            queue_.push_back(std::move(r));
        else
            ++dropped_;
    }
    wake_.notify_all();
    return takeNotice();
}

bool Keeper::flush()
{
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t start = attempts_;
    progress_.wait(lock, [&] { return (opened_ && queue_.empty()) || (attempts_ > start && !status_.empty()); });
    return queue_.empty();
}

std::string Keeper::status() const
{
    if (!recording_)
        return {};
    const std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

void Keeper::setListener(std::function<void()> changed)
{
    const std::lock_guard<std::mutex> calling(listenerMutex_);
    listener_ = std::move(changed);
}

Store *Keeper::store()
{
    const auto openReader = [this] {
        Store opened = Store::open(dataDir_, Store::Opening::Quick);
        if (opened.fault() == Store::Fault::Busy) {
            // The writer is creating or checking the file: wait for its open,
            // which is quick unless the file is large, then look again.
            std::unique_lock<std::mutex> lock(mutex_);
            progress_.wait_for(lock, std::chrono::milliseconds(100), [this] { return opened_; });
            lock.unlock();
            opened = Store::open(dataDir_, Store::Opening::Quick);
        }
        if (reader_)
            *reader_ = std::move(opened);
        else
            reader_.emplace(std::move(opened));
        const std::lock_guard<std::mutex> lock(mutex_);
        tell(reader_->notice());
    };
    if (!reader_ || !reader_->available() || !reader_->current())
        openReader();
    return reader_->available() ? &*reader_ : nullptr;
}

std::string Keeper::takeNotice()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (notices_.empty())
        return {};
    std::string sentence = std::move(notices_.front());
    notices_.pop_front();
    return sentence;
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
