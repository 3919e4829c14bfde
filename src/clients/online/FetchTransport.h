#pragma once
// The page's way to the score service: the browser's fetch, to the page's own origin (the proxy
// that serves the page passes /v1/ on to the service), one request after another. Each request is
// given up after its time, whatever the network does, and an answer longer than
// HttpAnswerReader::MaxBody is not read. Only the answer's status, media type and body are kept.
#include "clients/online/ScoresTransport.h"

#include <chrono>
#include <deque>
#include <optional>

class FetchTransport : public ScoresTransport {
  public:
    explicit FetchTransport(std::chrono::milliseconds requestTime);
    // The request under way is aborted.
    ~FetchTransport() override;
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    void Send(ScoresRequest request, Answered answered) override;
    void Deliver() override;
    bool IsIdle() override { return queued.empty() && !underWay && finished.empty(); }

    // The page's own origin (scheme, host and port).
    static std::string PageOrigin();

    // Whether a score service's address is the page's own origin; if not, why not.
    static bool IsPageOrigin(const std::string& url, std::string& error);

    // From the page's script: the request with that id ended.
    static void Ended(int id, HttpOutcome outcome);

  private:
    struct Waiting {
        ScoresRequest request;
        Answered answered;
    };
    void StartNext();

    std::chrono::milliseconds requestTime;
    std::deque<Waiting> queued;
    std::optional<int> underWay; // the id of the request the browser has
    Answered underWayAnswered;
    std::deque<std::pair<Answered, HttpOutcome>> finished;
};
