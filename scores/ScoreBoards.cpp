#include "ScoreBoards.h"

#include "RedisScript.h"
#include "clients/online/ScoreProtocol.h"

#include <algorithm>

namespace {
constexpr int64_t Minute = 60;
constexpr int64_t Day = 86400;
constexpr int64_t Week = 7 * Day;
constexpr int64_t MondayOffset = 3 * Day; // the epoch fell on a Thursday
std::string PlayerKey(const std::string& player) {
    return "player:" + player;
}

// Names are split by the id's first digit, each part a hash of its own: a page of entries reads
// a few hashes in one round trip, and on a cluster the parts spread over the nodes.
std::string NamesKey(const std::string& player) {
    return std::string("names:{") + (player.empty() ? '0' : player[0]) + "}";
}

// A board's keys share its hash tag, and so do the keys a report to it checks: on a cluster, one
// node counts a report in one script call.
std::string BoardTag(const std::string& board) {
    return "{board:" + board + "}:";
}

int64_t LengthOf(Span span) {
    return span == Span::Day ? Day : span == Span::Week ? Week : 0;
}

// The guard's counters and the report in one call: a report is one round trip, and a crash of
// either process leaves it counted wholly or not at all; the idempotency key remembers the
// outcome, so a resent report changes nothing.
//   KEYS: idempotency, nonce, player's rate, address's rate, the board's counts of reports, then
//         the board's sets, the first of which gives the rank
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
if over(KEYS[4], ARGV[7]) then return {429, 'too many requests from this address'} end
if not redis.call('SET', KEYS[2], '1', 'NX', 'EX', ARGV[5]) then return {409, 'replayed request'} end
if over(KEYS[3], ARGV[6]) then return {429, 'too many reports from this player'} end
local seen = redis.call('GET', KEYS[1])
if seen then return {200, 1, seen, rank(seen)} end
for i = 6, #KEYS do
  redis.call('ZADD', KEYS[i], ARGV[3], ARGV[2], ARGV[1])
  local seconds = tonumber(ARGV[i + 2])
  if seconds > 0 then redis.call('EXPIRE', KEYS[i], seconds) end
end
redis.call('HINCRBY', KEYS[5], ARGV[1], 1)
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
        return BoardTag(board) + "all";
    case Span::Day:
        return BoardTag(board) + "day:" + std::to_string(at / Day);
    case Span::Week:
        return BoardTag(board) + "week:" + std::to_string((at + MondayOffset) / Week);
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

std::string ScoreBoards::ReportsKey(const std::string& board) {
    return BoardTag(board) + "reports";
}

std::string ScoreBoards::RateKey(const std::string& counter, int64_t at) {
    return "rate:" + counter + ":" + std::to_string(at / Minute);
}

std::string ScoreBoards::KeyOf(const BoardDefinition& board, Period period) const {
    if (period.day)
        return KeyOf(board.id, Span::Day, period.day->Days() * Day);
    return KeyOf(board.id, period.span, now() - (period.previous ? LengthOf(period.span) : 0));
}

NewPlayer ScoreBoards::CreatePlayer(const std::string& name) {
    NewPlayer player{score_protocol::RandomHex(12), score_protocol::RandomHex(32), name};
    auto connection = redis.Acquire();
    auto replies = connection->Confirmed({
        {"HSET", PlayerKey(player.id), "token", player.token, "created", std::to_string(now())},
        {"HSET", NamesKey(player.id), player.id, player.name},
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
    RedisReply renamed = connection->Confirmed({{"HSET", NamesKey(player), player, name}}).front();
    if (renamed.IsError())
        throw RedisError("redis: " + renamed.Text());
    return true;
}

RedisCommand ScoreBoards::ReportCall(const BoardDefinition& board, const std::string& player, int64_t score,
                                     const std::string& idempotencyKey, const ReportChecks& checks,
                                     int64_t at, std::optional<UtcDate> day) {
    std::string tag = BoardTag(board.id);
    std::vector<std::string> keys{tag + "report:" + player + ":" + idempotencyKey,
                                  tag + "nonce:" + player + ":" + checks.nonce,
                                  tag + RateKey("player:" + player, at),
                                  tag + RateKey("address:" + checks.address, at), ReportsKey(board.id)};
    std::vector<std::string> arguments{player,
                                       std::to_string(score),
                                       board.lowerIsBetter ? "LT" : "GT",
                                       std::to_string(IdempotencyDays * Day),
                                       std::to_string(checks.nonceSeconds),
                                       std::to_string(checks.playerReportsPerMinute),
                                       std::to_string(checks.addressRequestsPerMinute)};
    for (Span span : SpansOf(board)) {
        // A daily board's day is the one the report names, which may be yesterday.
        int64_t filedAt = span == Span::Day && day ? day->Days() * Day : at;
        keys.push_back(KeyOf(board.id, span, filedAt));
        // A day or a week is kept through the next one, as the last finished one.
        int64_t seconds =
            span == Span::AllTime
                ? 0
                : std::max<int64_t>(SecondsLeft(span, filedAt) + LengthOf(span) - (at - filedAt), 1);
        arguments.push_back(std::to_string(seconds));
    }
    return ReportScript.Call(keys, arguments);
}

ReportOutcome ScoreBoards::Report(const BoardDefinition& board, const std::string& player, int64_t score,
                                  const std::string& idempotencyKey, const ReportChecks& checks,
                                  std::optional<UtcDate> day) {
    RedisReply reply = ReportScript.Run(*redis.Acquire(),
                                        ReportCall(board, player, score, idempotencyKey, checks, now(), day));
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
    for (size_t i = 0; i + 1 < range.Size(); i += 2)
        entries.push_back({0, range.Element(i).Text(), "", range.Element(i + 1).Integer()});
    if (entries.empty())
        return entries;
    // One HMGET for each part of the names the page touches, and the first entry's rank, which
    // counts the better scores before it as a page may start among ties: one round trip.
    std::vector<RedisCommand> reads;
    std::vector<std::pair<size_t, size_t>> nameAt(entries.size()); // read, field
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string part = NamesKey(entries[i].player);
        auto read =
            std::find_if(reads.begin(), reads.end(), [&](const RedisCommand& c) { return c[1] == part; });
        if (read == reads.end())
            read = reads.insert(reads.end(), RedisCommand{"HMGET", part});
        read->push_back(entries[i].player);
        nameAt[i] = {static_cast<size_t>(read - reads.begin()), read->size() - 3};
    }
    std::string first = std::to_string(entries[0].score);
    reads.push_back(board.lowerIsBetter ? RedisCommand{"ZCOUNT", key, "-inf", "(" + first}
                                        : RedisCommand{"ZCOUNT", key, "(" + first, "+inf"});
    std::vector<RedisReply> found = connection.Pipeline(reads);
    for (const RedisReply& reply : found)
        if (reply.IsError())
            throw RedisError("redis: " + reply.Text());
    int64_t firstRank = found.back().Integer() + 1;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].name = found[nameAt[i].first].Element(nameAt[i].second).Text();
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
