// SPDX-License-Identifier: GPL-3.0-or-later
// Computes the figures of a series of cash flows off the GUI thread: only the
// latest series asked for is computed, and its figures, their text and the
// NPV profile are handed back on the GUI thread, so that the table stays
// editable while 100 000 flows are valued.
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
// computes them (also for a caller that needs them at once).
FlowsOutcome computeFlows(const FlowsRequest &request);

class FlowsWorker {
public:
    // done runs on receiver's thread with each outcome that is still the latest.
    FlowsWorker(QObject &receiver, std::function<void(FlowsOutcome)> done);
    ~FlowsWorker();
    FlowsWorker(const FlowsWorker &) = delete;
    FlowsWorker &operator=(const FlowsWorker &) = delete;

    // Asks for the figures of r; returns its ticket. An earlier request not
    // yet started is dropped, and the outcome of one under way is dropped
    // when it arrives.
    std::uint64_t request(FlowsRequest r);
    std::uint64_t latest() const { return *latest_; }

private:
    void loop();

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
    bool stop_ = false;
    std::thread thread_;
};

} // namespace velmora::gui
