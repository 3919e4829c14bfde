#pragma once
// The checks a request passes before it touches a board: a signature by a known player's token,
// a timestamp close to the service's clock, and for every route the address's rate limit. A
// report's nonce and its per-player and per-address limits are checked in the script call that
// counts it (ScoreBoards::Report); counters and nonces live in Redis, so that several service
// processes share them.
#include "Redis.h"
#include "ScoreBoards.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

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
    // On success, the player who signed it and the request's nonce.
    std::optional<Refusal> CheckSignature(const SignedRequest& request, std::string& player,
                                          std::string& nonce);
    // What the report's script call checks for this request.
    ReportChecks ChecksFor(const std::string& nonce, const std::string& address) const;

    static constexpr size_t TokensKept = 100000;

  private:
    std::optional<std::string> TokenOf(const std::string& player);

    RedisPool& redis;
    ScoreBoards& boards;
    GuardSettings settings;
    WallClock now;
    // A player's token never changes, so once read it is kept: a report then needs no read.
    std::mutex tokensMutex;
    std::unordered_map<std::string, std::string> tokens;
};
