// SPDX-License-Identifier: GPL-3.0-or-later
// Computes the figures of a series of cash flows off the GUI thread: only the
// latest series asked for is computed (a newer request stops the one under
// way), and its figures, their text and the NPV profile are handed back on
// the GUI thread, so that the table stays editable while 100 000 flows are
// valued.
#pragma once

#include "cashflows/flows.h"
#include "values/calc_value.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace velmora::gui {

struct FlowsRequest {
    std::vector<cashflows::Flow> flows;
    cashflows::Rates rates;
    Separators separators;
};

struct FlowsOutcome {
    cashflows::Figures figures;
    cashflows::FiguresText text;
    std::vector<cashflows::ProfilePoint> profile;
    std::uint64_t ticket = 0;
};

// The figures, their text and the profile of a request, as the worker
// computes them (also for a caller that needs them at once); unfinished,
// for no one to show, once a stop is asked for on stop.
FlowsOutcome computeFlows(const FlowsRequest &request, std::stop_token stop = {});

class FlowsWorker {
public:
    // done runs on receiver's thread with each outcome that is still the latest.
    FlowsWorker(QObject &receiver, std::function<void(FlowsOutcome)> done);
    ~FlowsWorker();
    FlowsWorker(const FlowsWorker &) = delete;
    FlowsWorker &operator=(const FlowsWorker &) = delete;

    // Asks for the figures of r; returns its ticket. An earlier request not
    // yet started is dropped, and one under way is stopped (its outcome is
    // never handed back).
    std::uint64_t request(FlowsRequest r);
    // Empty storage for the flows of the next request, kept from one that
    // is done: 100 000 flows copied into new memory kept the GUI thread
    // some 5 ms in page faults.
    std::vector<cashflows::Flow> storage();
    std::uint64_t latest() const { return *latest_; }

private:
    void loop();
    // Keeps emptied storage among the spares (mutex_ held); the smallest goes.
    void keep(std::vector<cashflows::Flow> &&flows);

    QPointer<QObject> receiver_;
    std::function<void(FlowsOutcome)> done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<FlowsRequest> pending_;
    std::uint64_t ticket_ = 0;
    // Shared with the outcomes on their way, which may arrive after the
    // worker is gone.
    std::shared_ptr<std::atomic<std::uint64_t>> latest_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::uint64_t pendingTicket_ = 0;
    std::stop_source running_; // of the computation under way
    // Emptied storage of requests done: two, one for the request under way
    // while the other is computed.
    static constexpr std::size_t kSpares = 2;
    std::vector<std::vector<cashflows::Flow>> spares_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace velmora::gui
