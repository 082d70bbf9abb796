// SPDX-License-Identifier: GPL-3.0-or-later
// Computes loan plans off the GUI thread: only the latest conditions asked
// for are computed, and their plan (or the sentence why there is none) is
// handed back on the GUI thread, so that typing never waits for a plan of a
// million periods. What a plan's chart shows is worked out there too, from
// the plan and its years.
#pragma once

#include "calculators/loan/plan.h"
#include "qt/chart/schedule_chart.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velmora::gui {

struct PlanOutcome {
    PlanConditions conditions;
    std::shared_ptr<const Plan> plan;                   // nullptr: see problem
    std::shared_ptr<const std::vector<PlanYear>> years; // the plan's years, summed here too
    std::string problem;
    std::uint64_t ticket = 0;
};

// What the chart of the plan handed out with ticket shows.
struct PlanChart {
    std::shared_ptr<const ChartData> data;
    std::uint64_t ticket = 0;
};

class PlanWorker {
public:
    using ChartMaker = std::function<ChartData(const Plan &, const std::vector<PlanYear> &)>;

    // done runs on receiver's thread with each outcome that is still the
    // latest; charted with each chart asked for, worked out by chart.
    PlanWorker(QObject &receiver, std::function<void(PlanOutcome)> done, ChartMaker chart = {},
               std::function<void(PlanChart)> charted = {});
    ~PlanWorker();
    PlanWorker(const PlanWorker &) = delete;
    PlanWorker &operator=(const PlanWorker &) = delete;

    // Asks for the plan of c; returns its ticket. An earlier request not yet
    // started is dropped.
    std::uint64_t request(PlanConditions c);
    std::uint64_t latest() const { return *latest_; }
    // Lets go of a plan (or its years) no longer shown on the worker's
    // thread: freeing the rows of a million periods takes longer than a
    // frame. The worker keeps the rows and years of the last plan let go, if
    // nothing else holds it, for the next plan to fill in place. Only plans
    // and years this worker handed out may be given back.
    void discard(std::shared_ptr<const Plan> old);
    void discard(std::shared_ptr<const std::vector<PlanYear>> old);
    // Asks for the chart of a plan this worker handed out with ticket. An
    // earlier chart not yet started is dropped, and so is one whose plan is
    // followed by a newer one computed before it is started.
    void requestChart(std::shared_ptr<const Plan> plan, std::shared_ptr<const std::vector<PlanYear>> years,
                      std::uint64_t ticket);

private:
    struct ChartRequest {
        std::shared_ptr<const Plan> plan;
        std::shared_ptr<const std::vector<PlanYear>> years;
        std::uint64_t ticket = 0;
    };
    void loop();
    // Computes a plan and its years (in spare's storage) and hands them out;
    // drops chart when it is of an older plan.
    void computePlan(PlanOutcome out, PlanStorage &spare, std::optional<ChartRequest> &chart);
    void computeChart(ChartRequest request);

    QPointer<QObject> receiver_;
    std::function<void(PlanOutcome)> done_;
    ChartMaker chart_;
    std::function<void(PlanChart)> charted_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<PlanConditions> pending_;
    std::optional<ChartRequest> pendingChart_;
    std::vector<std::shared_ptr<const Plan>> discardedPlans_;
    std::vector<std::shared_ptr<const std::vector<PlanYear>>> discardedYears_;
    std::uint64_t ticket_ = 0;
    // Shared with the outcomes on their way, which may arrive after the
    // worker is gone (they are then dropped with the receiver, or compared
    // with the last ticket given).
    std::shared_ptr<std::atomic<std::uint64_t>> latest_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::uint64_t pendingTicket_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace velmora::gui
