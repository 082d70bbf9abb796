// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/plan_worker.h"

#include "messages/messages.h"

#include <QMetaObject>

namespace velmora::gui {

// Runs loan plan and chart calculations on one background thread and posts each result to the
// receiver's event loop. The calling side leaves work in mutex-guarded slots and wakes loop(),
// which empties them in one go and calculates with the lock released. Each request takes a higher
// ticket, and a plan whose ticket is no longer the latest on arrival is dropped. Discarded plans
// come back through the same loop, so their storage can serve the next plan. The thread member is
// declared last, so loop() starts with the other members already built.
PlanWorker::PlanWorker(QObject &receiver, std::function<void(PlanOutcome)> done, ChartMaker chart,
                       std::function<void(PlanChart)> charted)
    : receiver_(&receiver), done_(std::move(done)), chart_(std::move(chart)), charted_(std::move(charted)),
      thread_([this] { loop(); })
{
}

PlanWorker::~PlanWorker()
{
    {
        // Set under the lock, so the flag cannot slip in between the worker's test of its
        // condition and its going to sleep, which would lose the wake-up.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    // Waits for a calculation already running; work still in the slots is abandoned, as loop()
    // tests stop_ first.
    thread_.join();
}

std::uint64_t PlanWorker::request(PlanConditions c)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(c);
        // Counts from 1, leaving 0 to mean "no plan asked for" in loop(). Raising the latest
        // ticket here already makes a plan still being computed stale.
        pendingTicket_ = ++ticket_;
        *latest_ = ticket_;
    }
    wake_.notify_one();
    return ticket_;
}

void PlanWorker::discard(std::shared_ptr<const Plan> old)
{
    if (!old)
        return;
    {
        std::lock_guard lock(mutex_);
        discardedPlans_.push_back(std::move(old));
    }
    wake_.notify_one();
}

void PlanWorker::discard(std::shared_ptr<const std::vector<PlanYear>> old)
{
    if (!old)
        return;
    {
        std::lock_guard lock(mutex_);
        discardedYears_.push_back(std::move(old));
    }
    wake_.notify_one();
}

void PlanWorker::requestChart(std::shared_ptr<const Plan> plan, std::shared_ptr<const std::vector<PlanYear>> years,
                              std::uint64_t ticket)
{
    if (!plan || !years || !chart_)
        return;
    {
        std::lock_guard lock(mutex_);
        // This ticket's chart is already waiting, so one request is enough.
        if (pendingChart_ && pendingChart_->ticket == ticket)
            return;
        // A chart dropped lets go of its plan on the worker's thread too.
        if (pendingChart_) {
            discardedPlans_.push_back(std::move(pendingChart_->plan));
            discardedYears_.push_back(std::move(pendingChart_->years));
        }
        pendingChart_ = ChartRequest{std::move(plan), std::move(years), ticket};
    }
    wake_.notify_one();
}

void PlanWorker::loop()
{
    // Touched by the worker's thread alone, so it needs no lock; it lasts from one turn to the
    // next.
    PlanStorage spare;
    for (;;) {
        PlanOutcome out;
        std::vector<std::shared_ptr<const Plan>> plans;
        std::vector<std::shared_ptr<const std::vector<PlanYear>>> years;
        std::optional<ChartRequest> chart;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] {
                return stop_ || pending_ || pendingChart_ || !discardedPlans_.empty() || !discardedYears_.empty();
            });
            if (stop_)
                return;
            // Swapped out under the lock, so that the slow freeing below does not block the GUI
            // thread.
            plans.swap(discardedPlans_);
            years.swap(discardedYears_);
            if (pending_) {
                out.conditions = std::move(*pending_);
                out.ticket = pendingTicket_;
                pending_.reset();
            }
            chart.swap(pendingChart_);
        }
        // Plans no longer shown are freed here, not on the GUI thread, and
        // before a new one takes their memory; the last one nothing else
        // holds gives its storage to the next plan. The plans and years were
        // made here as modifiable objects (below), handed out as const.
        for (auto &p : plans)
            if (p.use_count() == 1)
                spare.rows = std::move(*std::const_pointer_cast<Plan>(p)).takeRows();
        for (auto &y : years)
            if (y.use_count() == 1)
                spare.years = std::move(*std::const_pointer_cast<std::vector<PlanYear>>(y));
        plans.clear();
        years.clear();
        if (out.ticket != 0)
            computePlan(std::move(out), spare, chart);
        // After the plan, which may have cleared it: with plan 5 computed, chart 4 is skipped, but
        // if plan 5 failed, chart 4 is still made.
        if (chart)
            computeChart(std::move(*chart));
    }
}

void PlanWorker::computePlan(PlanOutcome out, PlanStorage &spare, std::optional<ChartRequest> &chart)
{
    try {
        auto plan = std::make_shared<Plan>(Plan::compute(out.conditions, {std::move(spare.rows), {}}));
        out.years = std::make_shared<std::vector<PlanYear>>(plan->years(std::move(spare.years)));
        // Set last: if summing the years throws, plan stays null beside the problem text.
        out.plan = std::move(plan);
    } catch (const CalcFailure &failure) {
        out.problem = failure.what();
    } catch (const std::bad_alloc &) {
        out.problem = std::string(messages::kPlanOutOfMemory);
    }
    // The chart of an older plan is not wanted once a newer one is shown.
    if (out.plan && chart && chart->ticket < out.ticket)
        chart.reset();
    QObject *receiver = receiver_.data();
    if (!receiver)
        return;
    QMetaObject::invokeMethod(
        receiver,
        [latest = latest_, done = done_, out = std::move(out)]() mutable {
            // Compared on arrival: if ticket 4 was requested while 3 was on its way, 3 is dropped
            // here.
            if (out.ticket == *latest)
                done(std::move(out));
        },
        Qt::QueuedConnection);
}

void PlanWorker::computeChart(ChartRequest request)
{
    PlanChart out;
    out.ticket = request.ticket;
    try {
        out.data = std::make_shared<const ChartData>(chart_(*request.plan, *request.years));
    } catch (const std::bad_alloc &) {
        return; // the window then shows the chart it had
    }
    QObject *receiver = receiver_.data();
    if (!receiver)
        return;
    // Unlike a plan, a chart is delivered whatever the latest ticket is; charted gets its ticket
    // to compare.
    QMetaObject::invokeMethod(
        receiver, [charted = charted_, out = std::move(out)]() mutable { charted(std::move(out)); },
        Qt::QueuedConnection);
}

} // namespace velmora::gui
