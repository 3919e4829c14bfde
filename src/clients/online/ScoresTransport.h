#pragma once
// How the score service's client reaches the service. Requests are handed over on the main thread
// and their answers come back there, during a later Deliver, so that no frame waits on the
// network. Every request is bounded in its whole time and in the size of its answer (the caps of
// HttpAnswerReader), whatever the peer does. The game sends over its own HTTP connection on a
// worker thread (WorkerTransport), the page through the browser's fetch (FetchTransport).
#include "clients/online/HttpAnswerReader.h"

#include <functional>
#include <string>

struct ScoresRequest {
    std::string method;
    std::string path; // from the service's root: "/v1/..."
    HttpHeaders headers;
    std::string body; // JSON, when not empty
};

class ScoresTransport {
  public:
    using Answered = std::function<void(const HttpOutcome&)>;

    virtual ~ScoresTransport() = default;

    // Answered is called once, in a later Deliver, unless the transport goes first. Requests are
    // answered in the order they were sent.
    virtual void Send(ScoresRequest request, Answered answered) = 0;
    // Calls back the requests answered since the last call.
    virtual void Deliver() = 0;
    // True when no request is under way or waiting for delivery.
    virtual bool IsIdle() = 0;
};
