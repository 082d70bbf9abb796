// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/flows_worker.h"

#include "messages/messages.h"

#include <QMetaObject>

#include <new>

namespace velmora::gui {

FlowsOutcome computeFlows(const FlowsRequest &request)
{
    FlowsOutcome out;
    try {
        out.figures = cashflows::computeFigures(request.flows, request.rates);
        out.text = cashflows::describe(out.figures, request.separators);
        out.profile = cashflows::valueProfile(request.flows, out.figures);
    } catch (const std::bad_alloc &) {
        out = FlowsOutcome{};
        out.figures.error = std::string(messages::kFlowsOutOfMemory);
        out.text.error = out.figures.error;
    }
    return out;
}

FlowsWorker::FlowsWorker(QObject &receiver, std::function<void(FlowsOutcome)> done)
    : receiver_(&receiver), done_(std::move(done)), thread_([this] { loop(); })
{
}

FlowsWorker::~FlowsWorker()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::uint64_t FlowsWorker::request(FlowsRequest r)
{
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(r);
        pendingTicket_ = ticket = ++ticket_;
        *latest_ = ticket_;
    }
    wake_.notify_one();
    return ticket;
}

void FlowsWorker::loop()
{
    for (;;) {
        FlowsRequest request;
        std::uint64_t ticket = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || pending_; });
            if (stop_)
                return;
            request = std::move(*pending_);
            ticket = pendingTicket_;
            pending_.reset();
        }
        FlowsOutcome out = computeFlows(request);
        out.ticket = ticket;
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
