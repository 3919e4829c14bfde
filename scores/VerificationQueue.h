#pragma once
// Reports waiting for a verifier to play their replays. Each report is a hash of its own by its
// idempotency key (its board, player, score, replay and state: pending, counted or refused with
// the reason), and a job naming it in a Redis Stream that the verifiers read as one consumer
// group: a job is handed to one of them, and one left unacknowledged by a verifier that died is
// claimed by another after a while. A verdict changes only a pending report, so a job played
// twice counts once.
#include "Redis.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class ScoreBoards;
struct NamedBoard;
struct ReportChecks;

enum class ReportState { New, Replayed, Pending, Counted, Refused };

struct ReportStatus {
    ReportState state = ReportState::New;
    std::string reason; // why it was refused
    int64_t best = 0;   // the player's best once it was counted
};

struct VerificationJob {
    std::string id; // the stream entry's
    std::string key;
    std::string board;
    std::string player;
    int64_t score = 0;
    std::string replay;
    ReportState state = ReportState::Pending;
};

class VerificationQueue {
  public:
    explicit VerificationQueue(RedisPool& redis) : redis(redis) {}

    // A new report waits for its verifier; a key seen before changes nothing and answers its state;
    // a nonce seen before is Replayed.
    ReportStatus Submit(const std::string& board, const std::string& player, int64_t score,
                        const std::string& key, const std::string& replay, const ReportChecks& checks);
    // Made once, by whichever verifier starts first.
    void EnsureGroup();
    // The next job for this verifier: one a dead verifier left for longer than idleAfter first,
    // else a new one, waiting up to wait for it.
    std::optional<VerificationJob> Next(const std::string& verifier, std::chrono::milliseconds idleAfter,
                                        std::chrono::milliseconds wait);
    // Verdicts: the report counted on its board, or refused with the reason; the job is done.
    void Count(const VerificationJob& job, const NamedBoard& board, ScoreBoards& boards);
    void Refuse(const VerificationJob& job, const std::string& reason);
    // The job of a report decided before (a verifier died after its verdict): only the job ends.
    void Drop(const VerificationJob& job) { Finish(job, "", "", 0); }
    // The replay of the player's best on the board, once one was counted.
    std::optional<std::string> ReplayOf(const std::string& board, const std::string& player);

    static constexpr const char* Stream = "verify:jobs";
    static constexpr const char* Group = "verifiers";
    static constexpr int64_t KeptDays = 30;

  private:
    std::optional<VerificationJob> Load(RedisConnection& connection, const RedisReply& entries);
    void Finish(const VerificationJob& job, const std::string& state, const std::string& reason,
                int64_t best);

    RedisPool& redis;
};
