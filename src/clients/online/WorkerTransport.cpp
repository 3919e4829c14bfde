/*
 * Runs score requests as jobs on a worker thread, where the blocking HTTP exchange cannot hold up
 * the caller. A job does not call back itself: it returns a closure holding the outcome for the
 * worker to hand on. The factory below parses the address and builds the game's services on top of
 * this transport.
 */
#include "clients/online/WorkerTransport.h"

#include <stdexcept>

namespace {
ServiceAddress AddressOf(const std::string& url) {
    std::string error;
    std::optional<ServiceAddress> address = ServiceAddress::Parse(url, error);
    if (!address)
        throw std::invalid_argument(error);
    return *address;
}
} // namespace

WorkerTransport::WorkerTransport(ServiceAddress address, std::chrono::milliseconds requestTime)
    : http(std::move(address), requestTime) {}

// The worker, destroyed next, then finds its call under way ended and stops: no wait on the
// network.
WorkerTransport::~WorkerTransport() {
    http.Cancel();
}

void WorkerTransport::Send(ScoresRequest request, Answered answered) {
    // The job captures this and uses http, so the worker must have stopped before http is
    // destroyed.
    worker.Post([this, request = std::move(request), answered = std::move(answered)] {
        HttpOutcome outcome = http.Send(request.method, request.path, request.headers, request.body);
        return NetworkWorker::Continuation([answered, outcome] { answered(outcome); });
    });
}

std::shared_ptr<OnlineGameServices> MakeOnlineGameServices(World& world, std::string url,
                                                           std::string environmentName,
                                                           OnlineGameServices::SecondsClock now,
                                                           std::chrono::milliseconds requestTime) {
    // Parsed before url is moved away below; a url that does not parse throws
    // std::invalid_argument here.
    auto transport = std::make_unique<WorkerTransport>(AddressOf(url), requestTime);
    return MakeOnlineGameServices(world, std::move(url), std::move(environmentName), std::move(transport),
                                  std::move(now));
}
