#include "ScoreBoards.h"

#include "RedisScript.h"
#include "clients/online/ScoreProtocol.h"

namespace {
constexpr int64_t Day = 86400;
constexpr int64_t Week = 7 * Day;
constexpr int64_t MondayOffset = 3 * Day; // the epoch fell on a Thursday
constexpr const char* Names = "names";

std::string PlayerKey(const std::string& player) {
    return "player:" + player;
}

// Atomic, so that a crash of either process leaves a report counted wholly or not at all; the
// key remembers the outcome, so a resent report changes nothing.
const RedisScript ReportScript(R"lua(
local seen = redis.call('GET', KEYS[1])
if seen then return {1, seen} end
redis.call('ZADD', KEYS[2], 'GT', ARGV[2], ARGV[1])
redis.call('ZADD', KEYS[3], 'GT', ARGV[2], ARGV[1])
redis.call('EXPIRE', KEYS[3], ARGV[3])
redis.call('ZADD', KEYS[4], 'GT', ARGV[2], ARGV[1])
redis.call('EXPIRE', KEYS[4], ARGV[4])
redis.call('HINCRBY', KEYS[5], 'reports', 1)
local best = redis.call('ZSCORE', KEYS[2], ARGV[1])
redis.call('SET', KEYS[1], best, 'EX', ARGV[5])
return {0, best}
)lua");

int64_t RankOf(RedisConnection& connection, const std::string& key, int64_t score) {
    return connection.Run({"ZCOUNT", key, "(" + std::to_string(score), "+inf"}).Integer() + 1;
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

void ScoreBoards::Rename(const std::string& player, const std::string& name) {
    RedisReply reply = redis.Acquire()->Run({"HSET", Names, player, name});
    if (reply.IsError())
        throw RedisError("redis: " + reply.Text());
}

std::optional<std::string> ScoreBoards::TokenOf(const std::string& player) {
    RedisReply token = redis.Acquire()->Run({"HGET", PlayerKey(player), "token"});
    if (token.IsNil())
        return std::nullopt;
    return token.Text();
}

RedisCommand ScoreBoards::ReportCall(const std::string& board, const std::string& player, int64_t score,
                                     const std::string& idempotencyKey, int64_t at) {
    return ReportScript.Call({"report:" + player + ":" + idempotencyKey, KeyOf(board, Span::AllTime, at),
                              KeyOf(board, Span::Day, at), KeyOf(board, Span::Week, at), PlayerKey(player)},
                             {player, std::to_string(score), std::to_string(SecondsLeft(Span::Day, at)),
                              std::to_string(SecondsLeft(Span::Week, at)),
                              std::to_string(IdempotencyDays * Day)});
}

ReportOutcome ScoreBoards::Report(const std::string& board, const std::string& player, int64_t score,
                                  const std::string& idempotencyKey) {
    int64_t at = now();
    auto connection = redis.Acquire();
    RedisReply outcome = ReportScript.Run(*connection, ReportCall(board, player, score, idempotencyKey, at));
    ReportOutcome result;
    result.duplicate = outcome.Element(0).Integer() == 1;
    result.best = outcome.Element(1).Integer();
    result.rank = RankOf(*connection, KeyOf(board, Span::AllTime, at), result.best);
    return result;
}

std::vector<BoardEntry> ScoreBoards::Top(const std::string& board, Span span, int count) {
    auto connection = redis.Acquire();
    RedisReply range = connection->Run(
        {"ZREVRANGE", KeyOf(board, span, now()), "0", std::to_string(count - 1), "WITHSCORES"});
    std::vector<BoardEntry> entries;
    RedisCommand names{"HMGET", Names};
    for (size_t i = 0; i + 1 < range.Size(); i += 2) {
        entries.push_back({0, range.Element(i).Text(), "", range.Element(i + 1).Integer()});
        names.push_back(entries.back().player);
    }
    if (entries.empty())
        return entries;
    RedisReply found = connection->Run(names);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].name = found.Element(i).Text();
        // Competition ranking: equal scores share the rank of the first of them.
        bool tied = i > 0 && entries[i].score == entries[i - 1].score;
        entries[i].rank = tied ? entries[i - 1].rank : static_cast<int64_t>(i) + 1;
    }
    return entries;
}

std::optional<BoardEntry> ScoreBoards::EntryOf(const std::string& board, Span span,
                                               const std::string& player) {
    auto connection = redis.Acquire();
    std::string key = KeyOf(board, span, now());
    RedisReply score = connection->Run({"ZSCORE", key, player});
    if (score.IsNil())
        return std::nullopt;
    BoardEntry entry{0, player, connection->Run({"HGET", Names, player}).Text(), score.Integer()};
    entry.rank = RankOf(*connection, key, entry.score);
    return entry;
}

int64_t ScoreBoards::ReportsCounted(const std::string& player) {
    RedisReply count = redis.Acquire()->Run({"HGET", PlayerKey(player), "reports"});
    return count.IsNil() ? 0 : count.Integer();
}
