// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/plan_worker.h"

#include "messages/messages.h"

#include <QMetaObject>

namespace velmora::gui {

PlanWorker::PlanWorker(QObject &receiver, std::function<void(PlanOutcome)> done)
    : receiver_(&receiver), done_(std::move(done)), thread_([this] { loop(); })
{
}

PlanWorker::~PlanWorker()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::uint64_t PlanWorker::request(PlanConditions c)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(c);
        pendingTicket_ = ++ticket_;
        *latest_ = ticket_;
    }
    wake_.notify_one();
    return ticket_;
}

void PlanWorker::discard(std::shared_ptr<const void> old)
{
    if (!old)
        return;
    {
        std::lock_guard lock(mutex_);
        discarded_.push_back(std::move(old));
    }
    wake_.notify_one();
}

void PlanWorker::loop()
{
    for (;;) {
        PlanOutcome out;
        std::vector<std::shared_ptr<const void>> discarded;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || pending_ || !discarded_.empty(); });
            if (stop_)
                return;
            discarded.swap(discarded_);
            if (pending_) {
                out.conditions = std::move(*pending_);
                out.ticket = pendingTicket_;
                pending_.reset();
            }
        }
        // Plans no longer shown are freed here, not on the GUI thread, and
        // before a new one takes their memory.
        discarded.clear();
        if (out.ticket == 0)
            continue;
        try {
            out.plan = std::make_shared<const Plan>(Plan::compute(out.conditions));
            out.years = std::make_shared<const std::vector<PlanYear>>(out.plan->years());
        } catch (const CalcFailure &failure) {
            out.problem = failure.what();
        } catch (const std::bad_alloc &) {
            out.problem = std::string(messages::kPlanOutOfMemory);
        }
        QObject *receiver = receiver_.data();
        if (!receiver)
            continue;
        QMetaObject::invokeMethod(
            receiver,
            [latest = latest_, done = done_, out = std::move(out)]() mutable {
                if (out.ticket == *latest)
                    done(std::move(out));
            },
            Qt::QueuedConnection);
    }
}

} // namespace velmora::gui
