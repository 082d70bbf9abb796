// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/flows_worker.h"

#include "messages/messages.h"

#include <QMetaObject>

#include <algorithm>
#include <new>

namespace velmora::gui {

// Runs one series at a time on the worker's own thread, with at most one more waiting in pending_.
// request() fills that slot and loop() empties it, both under mutex_, which also guards the stop
// source and the spare storage. Each outcome carries its request's ticket and is checked twice:
// for a stop before it is queued, and against the latest ticket once it reaches the receiver's
// thread.
FlowsOutcome computeFlows(const FlowsRequest &request, std::stop_token stop)
{
    FlowsOutcome out;
    try {
        out.figures = cashflows::computeFigures(request.flows, request.rates, stop);
        if (stop.stop_requested())
            return out;
        out.text = cashflows::describe(out.figures, request.separators);
        out.profile = cashflows::valueProfile(request.flows, out.figures, 240, stop);
    } catch (const std::bad_alloc &) {
        // Whatever was filled before memory ran out is dropped, so the error never comes with half
        // a result.
        out = FlowsOutcome{};
        out.figures.error = std::string(messages::kFlowsOutOfMemory);
        out.text.error = out.figures.error;
    }
    return out;
}

// thread_ is declared last, so the members loop() uses exist before it starts.
FlowsWorker::FlowsWorker(QObject &receiver, std::function<void(FlowsOutcome)> done)
    : receiver_(&receiver), done_(std::move(done)), thread_([this] { loop(); })
{
}

FlowsWorker::~FlowsWorker()
{
    {
        // Set under the mutex, or loop() could test its condition just before and then sleep
        // through the notify, leaving join() waiting forever.
        std::lock_guard lock(mutex_);
        stop_ = true;
        running_.request_stop();
    }
    wake_.notify_one();
    thread_.join();
}

std::vector<cashflows::Flow> FlowsWorker::storage()
{
    std::lock_guard lock(mutex_);
    if (spares_.empty())
        return {};
    std::vector<cashflows::Flow> out = std::move(spares_.back());
    spares_.pop_back();
    return out;
}

void FlowsWorker::keep(std::vector<cashflows::Flow> &&flows)
{
    if (flows.capacity() == 0)
        return;
    // With spares of 10 and 500 flows, an incoming 100 replaces the 10, which the caller's vector
    // then frees.
    if (spares_.size() < kSpares)
        spares_.push_back(std::move(flows));
    else
        std::swap(*std::min_element(spares_.begin(), spares_.end(),
                                    [](const auto &a, const auto &b) { return a.capacity() < b.capacity(); }),
                  flows);
}

std::uint64_t FlowsWorker::request(FlowsRequest r)
{
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        if (pending_) {
            pending_->flows.clear();
            keep(std::move(pending_->flows));
        }
        pending_ = std::move(r);
        pendingTicket_ = ticket = ++ticket_;
        *latest_ = ticket_;
        running_.request_stop();
    }
    wake_.notify_one();
    return ticket;
}

void FlowsWorker::loop()
{
    for (;;) {
        FlowsRequest request;
        std::uint64_t ticket = 0;
        std::stop_token stopped;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || pending_; });
            if (stop_)
                return;
            request = std::move(*pending_);
            ticket = pendingTicket_;
            pending_.reset();
            // A stop cannot be withdrawn, so each computation needs a fresh source.
            running_ = std::stop_source();
            stopped = running_.get_token();
        }
        FlowsOutcome out = computeFlows(request, stopped);
        // The flows' storage is kept for the next request, emptied here.
        request.flows.clear();
        {
            std::lock_guard lock(mutex_);
            keep(std::move(request.flows));
        }
        out.ticket = ticket;
        QObject *receiver = receiver_.data();
        if (!receiver || stopped.stop_requested())
            continue;
        QMetaObject::invokeMethod(
            receiver,
            [latest = latest_, done = done_, out = std::move(out)]() mutable {
                // If ticket 5 is requested while outcome 4 is queued, 4 is dropped here.
                if (out.ticket == *latest)
                    done(std::move(out));
            },
            Qt::QueuedConnection);
    }
}

} // namespace velmora::gui
