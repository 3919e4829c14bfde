#include "ScoreBoards.h"

#include "RedisScript.h"
#include "clients/online/ScoreProtocol.h"

namespace {
constexpr int64_t Minute = 60;
constexpr int64_t Day = 86400;
constexpr int64_t Week = 7 * Day;
constexpr int64_t MondayOffset = 3 * Day; // the epoch fell on a Thursday
constexpr const char* Names = "names";

std::string PlayerKey(const std::string& player) {
    return "player:" + player;
}

int64_t LengthOf(Span span) {
    return span == Span::Day ? Day : span == Span::Week ? Week : 0;
}

// The guard's counters and the report in one call: a report is one round trip, and a crash of
// either process leaves it counted wholly or not at all; the idempotency key remembers the
// outcome, so a resent report changes nothing.
//   KEYS: idempotency, player, nonce, player's rate, address's rate, then the board's sets, the
//         first of which gives the rank
//   ARGV: player, score, GT or LT, idempotency seconds, nonce seconds, player's limit, address's
//         limit, then each set's seconds to live (0: for ever)
const RedisScript ReportScript(R"lua(
local function over(key, limit)
  local count = redis.call('INCR', key)
  if count == 1 then redis.call('EXPIRE', key, 120) end
  return count > tonumber(limit)
end
local function rank(best)
  if ARGV[3] == 'GT' then return redis.call('ZCOUNT', KEYS[6], '(' .. best, '+inf') + 1 end
  return redis.call('ZCOUNT', KEYS[6], '-inf', '(' .. best) + 1
end
if over(KEYS[5], ARGV[7]) then return {429, 'too many requests from this address'} end
if not redis.call('SET', KEYS[3], '1', 'NX', 'EX', ARGV[5]) then return {409, 'replayed request'} end
if over(KEYS[4], ARGV[6]) then return {429, 'too many reports from this player'} end
local seen = redis.call('GET', KEYS[1])
if seen then return {200, 1, seen, rank(seen)} end
for i = 6, #KEYS do
  redis.call('ZADD', KEYS[i], ARGV[3], ARGV[2], ARGV[1])
  local seconds = tonumber(ARGV[i + 2])
  if seconds > 0 then redis.call('EXPIRE', KEYS[i], seconds) end
end
redis.call('HINCRBY', KEYS[2], 'reports', 1)
local best = redis.call('ZSCORE', KEYS[6], ARGV[1])
redis.call('SET', KEYS[1], best, 'EX', ARGV[4])
return {200, 0, best, rank(best)}
)lua");

std::vector<Span> SpansOf(const BoardDefinition& board) {
    std::vector<Span> spans;
    if (board.allTime)
        spans.push_back(Span::AllTime);
    if (board.week)
        spans.push_back(Span::Week);
    if (board.day)
        spans.push_back(Span::Day);
    return spans;
}
} // namespace

std::string ScoreBoards::KeyOf(const std::string& board, Span span, int64_t at) {
    switch (span) {
    case Span::AllTime:
        return "board:" + board + ":all";
    case Span::Day:
        return "board:" + board + ":day:" + std::to_string(at / Day);
    case Span::Week:
        return "board:" + board + ":week:" + std::to_string((at + MondayOffset) / Week);
    }
    return {};
}

int64_t ScoreBoards::SecondsLeft(Span span, int64_t at) {
    switch (span) {
    case Span::AllTime:
        return 0;
    case Span::Day:
        return Day - at % Day;
    case Span::Week:
        return Week - (at + MondayOffset) % Week;
    }
    return 0;
}

std::string ScoreBoards::RateKey(const std::string& counter, int64_t at) {
    return "rate:" + counter + ":" + std::to_string(at / Minute);
}

std::string ScoreBoards::KeyOf(const BoardDefinition& board, Period period) const {
    return KeyOf(board.id, period.span, now() - (period.previous ? LengthOf(period.span) : 0));
}

NewPlayer ScoreBoards::CreatePlayer(const std::string& name) {
    NewPlayer player{score_protocol::RandomHex(12), score_protocol::RandomHex(32), name};
    auto connection = redis.Acquire();
    auto replies = connection->Pipeline({
        {"HSET", PlayerKey(player.id), "token", player.token, "created", std::to_string(now())},
        {"HSET", Names, player.id, player.name},
    });
    for (const RedisReply& reply : replies)
        if (reply.IsError())
            throw RedisError("redis: " + reply.Text());
    return player;
}

std::optional<std::string> ScoreBoards::TokenOf(const std::string& player) {
    RedisReply token = redis.Acquire()->Run({"HGET", PlayerKey(player), "token"});
    if (token.IsNil())
        return std::nullopt;
    return token.Text();
}

bool ScoreBoards::Rename(const std::string& player, const std::string& name, const ReportChecks& checks) {
    auto connection = redis.Acquire();
    RedisReply first = connection->Run({"SET", "nonce:" + player + ":" + checks.nonce, "1", "NX", "EX",
                                        std::to_string(checks.nonceSeconds)});
    if (first.IsNil())
        return false;
    connection->Run({"HSET", Names, player, name});
    return true;
}

RedisCommand ScoreBoards::ReportCall(const BoardDefinition& board, const std::string& player, int64_t score,
                                     const std::string& idempotencyKey, const ReportChecks& checks,
                                     int64_t at) {
    std::vector<std::string> keys{"report:" + player + ":" + idempotencyKey, PlayerKey(player),
                                  "nonce:" + player + ":" + checks.nonce, RateKey("player:" + player, at),
                                  RateKey("address:" + checks.address, at)};
    std::vector<std::string> arguments{player,
                                       std::to_string(score),
                                       board.lowerIsBetter ? "LT" : "GT",
                                       std::to_string(IdempotencyDays * Day),
                                       std::to_string(checks.nonceSeconds),
                                       std::to_string(checks.playerReportsPerMinute),
                                       std::to_string(checks.addressRequestsPerMinute)};
    for (Span span : SpansOf(board)) {
        keys.push_back(KeyOf(board.id, span, at));
        // A day or a week is kept through the next one, as the last finished one.
        int64_t seconds = span == Span::AllTime ? 0 : SecondsLeft(span, at) + LengthOf(span);
        arguments.push_back(std::to_string(seconds));
    }
    return ReportScript.Call(keys, arguments);
}

ReportOutcome ScoreBoards::Report(const BoardDefinition& board, const std::string& player, int64_t score,
                                  const std::string& idempotencyKey, const ReportChecks& checks) {
    RedisReply reply =
        ReportScript.Run(*redis.Acquire(), ReportCall(board, player, score, idempotencyKey, checks, now()));
    ReportOutcome outcome;
    outcome.status = static_cast<int>(reply.Element(0).Integer());
    if (outcome.status != 200) {
        outcome.refusal = reply.Element(1).Text();
        return outcome;
    }
    outcome.duplicate = reply.Element(1).Integer() == 1;
    outcome.best = reply.Element(2).Integer();
    outcome.rank = reply.Element(3).Integer();
    return outcome;
}

// Entries start to stop (inclusive) in the board's order, with names and competition ranks.
std::vector<BoardEntry> ScoreBoards::Range(RedisConnection& connection, const BoardDefinition& board,
                                           const std::string& key, int64_t start, int64_t stop) {
    RedisReply range = connection.Run({board.lowerIsBetter ? "ZRANGE" : "ZREVRANGE", key,
                                       std::to_string(start), std::to_string(stop), "WITHSCORES"});
    std::vector<BoardEntry> entries;
    RedisCommand names{"HMGET", Names};
    for (size_t i = 0; i + 1 < range.Size(); i += 2) {
        entries.push_back({0, range.Element(i).Text(), "", range.Element(i + 1).Integer()});
        names.push_back(entries.back().player);
    }
    if (entries.empty())
        return entries;
    RedisReply found = connection.Run(names);
    std::string first = std::to_string(entries[0].score);
    // The first entry's rank counts the better scores before it, as a page may start among ties.
    int64_t firstRank =
        start == 0 ? 1
                   : connection
                             .Run(board.lowerIsBetter ? RedisCommand{"ZCOUNT", key, "-inf", "(" + first}
                                                      : RedisCommand{"ZCOUNT", key, "(" + first, "+inf"})
                             .Integer() +
                         1;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].name = found.Element(i).Text();
        bool tied = i > 0 && entries[i].score == entries[i - 1].score;
        entries[i].rank = i == 0 ? firstRank
                          : tied ? entries[i - 1].rank
                                 : start + static_cast<int64_t>(i) + 1;
    }
    return entries;
}

BoardPage ScoreBoards::Top(const BoardDefinition& board, Period period, int64_t start, int count) {
    auto connection = redis.Acquire();
    BoardPage page;
    page.entries = Range(*connection, board, KeyOf(board, period), start, start + count - 1);
    if (static_cast<int>(page.entries.size()) == count)
        page.next = start + count;
    return page;
}

std::optional<BoardEntry> ScoreBoards::EntryOf(const BoardDefinition& board, Period period,
                                               const std::string& player, int around,
                                               std::vector<BoardEntry>& neighbours) {
    auto connection = redis.Acquire();
    std::string key = KeyOf(board, period);
    RedisReply place = connection->Run({board.lowerIsBetter ? "ZRANK" : "ZREVRANK", key, player});
    if (place.IsNil())
        return std::nullopt;
    int64_t at = place.Integer();
    int64_t from = std::max<int64_t>(0, at - around);
    neighbours = Range(*connection, board, key, from, at + around);
    if (at - from >= static_cast<int64_t>(neighbours.size()))
        return std::nullopt; // gone between the two reads
    return neighbours[static_cast<size_t>(at - from)];
}

int64_t ScoreBoards::ReportsCounted(const std::string& player) {
    RedisReply count = redis.Acquire()->Run({"HGET", PlayerKey(player), "reports"});
    return count.IsNil() ? 0 : count.Integer();
}
