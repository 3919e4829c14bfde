#pragma once
// The service's data in Redis. Each board keeps one sorted set per period it is defined with, the
// player's best as the score (ZADD GT, or LT for a board where lower is better): all time, the
// UTC day and the week (from Monday); a day's and a week's set are kept until the end of the next
// one, so that the last finished day and week stay readable. Players are a hash each with the
// secret token; names are in a few hashes by the id's first digit, so that a page of entries is
// one round trip. A board's keys, and those a report to it checks, share a hash tag: on a Redis
// Cluster a board lives on one node, and the boards and names spread over the nodes.
#include "BoardCatalog.h"
#include "Redis.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class Span { AllTime, Day, Week };

// Wall-clock seconds since the epoch.
using WallClock = std::function<int64_t()>;

// A span of a board: the current one, or the last finished day or week; or one day of a daily
// board.
struct Period {
    Span span = Span::AllTime;
    bool previous = false;
    std::optional<UtcDate> day;
};

struct BoardEntry {
    int64_t rank = 0; // 1 for the best; tied scores share a rank
    std::string player;
    std::string name;
    int64_t score = 0;
};

struct BoardPage {
    std::vector<BoardEntry> entries;
    std::optional<int64_t> next; // where the next page starts, when there may be one
};

// The checks of a signed report that live in Redis, made in the same script call that counts it.
// On a cluster, the limits a report checks count on the board's node: an address's reports to a
// board count apart from its other requests.
struct ReportChecks {
    std::string nonce;
    int64_t nonceSeconds = 0;
    int64_t playerReportsPerMinute = 0;
    std::string address;
    int64_t addressRequestsPerMinute = 0;
};

struct ReportOutcome {
    int status = 200; // 409 for a nonce seen before, 429 over a limit
    std::string refusal;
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
    // The player's new name; false, changing nothing, when the request's nonce was seen before.
    bool Rename(const std::string& player, const std::string& name, const ReportChecks& checks);
    // Checks and counts the report in one script call, so that it is counted wholly or not at
    // all, once per idempotency key.
    // A daily board's report goes to the day it names.
    ReportOutcome Report(const BoardDefinition& board, const std::string& player, int64_t score,
                         const std::string& idempotencyKey, const ReportChecks& checks,
                         std::optional<UtcDate> day = std::nullopt);
    // Entries from the start-th best (0 the best).
    BoardPage Top(const BoardDefinition& board, Period period, int64_t start, int count);
    // The player's entry, and up to `around` entries on either side of it.
    std::optional<BoardEntry> EntryOf(const BoardDefinition& board, Period period, const std::string& player,
                                      int around, std::vector<BoardEntry>& neighbours);
    // A report as the script call that checks and counts it: what the load test also sends to
    // Redis alone.
    static RedisCommand ReportCall(const BoardDefinition& board, const std::string& player, int64_t score,
                                   const std::string& idempotencyKey, const ReportChecks& checks, int64_t at,
                                   std::optional<UtcDate> day = std::nullopt);
    // The sorted set's key for the span that holds the moment, and the seconds it has left.
    static std::string KeyOf(const std::string& board, Span span, int64_t at);
    static int64_t SecondsLeft(Span span, int64_t at);
    static std::string RateKey(const std::string& counter, int64_t at);
    // A hash of how many reports each player has had counted on the board (each idempotency key once).
    static std::string ReportsKey(const std::string& board);

    static constexpr int64_t IdempotencyDays = 30;

  private:
    std::string KeyOf(const BoardDefinition& board, Period period) const;
    std::vector<BoardEntry> Range(RedisConnection& connection, const BoardDefinition& board,
                                  const std::string& key, int64_t start, int64_t stop);

    RedisPool& redis;
    WallClock now;
};
