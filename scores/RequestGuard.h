#pragma once
// The checks a request passes before it touches a board: a signature by a known player's token,
// a timestamp close to the service's clock, a nonce never seen before, and the per-player and
// per-address rate limits. Counters and nonces live in Redis, so that several service processes
// share them.
#include "Redis.h"
#include "ScoreBoards.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct GuardSettings {
    int64_t maxClockSkewSeconds = 300;
    int64_t playerReportsPerMinute = 20;
    int64_t addressRequestsPerMinute = 600;
};

struct Refusal {
    int status;
    std::string reason;
};

struct SignedRequest {
    std::string method;
    std::string path;
    std::string body;
    std::map<std::string, std::string> headers; // the protocol's headers, when present
};

class RequestGuard {
  public:
    RequestGuard(RedisPool& redis, ScoreBoards& boards, GuardSettings settings, WallClock now)
        : redis(redis), boards(boards), settings(settings), now(std::move(now)) {}

    std::optional<Refusal> CheckAddress(const std::string& address);
    // On success, the player who signed it.
    std::optional<Refusal> CheckSigned(const SignedRequest& request, std::string& player);

  private:
    bool WithinLimit(const std::string& counter, int64_t limit);
    bool FirstUseOfNonce(const std::string& player, const std::string& nonce);

    RedisPool& redis;
    ScoreBoards& boards;
    GuardSettings settings;
    WallClock now;
};
