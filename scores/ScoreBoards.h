#pragma once
// The service's data in Redis. Each board keeps one sorted set per span, the player's best as
// the score (ZADD GT): all time, the current UTC day and the current week (from Monday), the last
// two expiring when their span ends. Players are a hash each with the secret token; names are
// one hash for the whole service so that a page of entries is one read.
#include "Redis.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class Span { AllTime, Day, Week };

// Wall-clock seconds since the epoch.
using WallClock = std::function<int64_t()>;

struct BoardEntry {
    int64_t rank = 0; // 1 for the best; tied scores share a rank
    std::string player;
    std::string name;
    int64_t score = 0;
};

struct ReportOutcome {
    int64_t best = 0;
    int64_t rank = 0;
    bool duplicate = false; // this idempotency key was counted before: nothing changed
};

struct NewPlayer {
    std::string id;
    std::string token;
    std::string name;
};

class ScoreBoards {
  public:
    ScoreBoards(RedisPool& redis, WallClock now) : redis(redis), now(std::move(now)) {}

    NewPlayer CreatePlayer(const std::string& name);
    std::optional<std::string> TokenOf(const std::string& player);
    // The name the boards show for the player from now on.
    void Rename(const std::string& player, const std::string& name);
    // Counts the report once per idempotency key, atomically.
    ReportOutcome Report(const std::string& board, const std::string& player, int64_t score,
                         const std::string& idempotencyKey);
    std::vector<BoardEntry> Top(const std::string& board, Span span, int count);
    std::optional<BoardEntry> EntryOf(const std::string& board, Span span, const std::string& player);
    // How many reports a player has had counted (each idempotency key once).
    int64_t ReportsCounted(const std::string& player);

    // A report as the script call that counts it: what the load test also sends to Redis alone.
    static RedisCommand ReportCall(const std::string& board, const std::string& player, int64_t score,
                                   const std::string& idempotencyKey, int64_t at);
    // The sorted set's key for the span that holds the moment, and the seconds it has left.
    static std::string KeyOf(const std::string& board, Span span, int64_t at);
    static int64_t SecondsLeft(Span span, int64_t at);

    static constexpr int64_t IdempotencyDays = 30;

  private:
    RedisPool& redis;
    WallClock now;
};
