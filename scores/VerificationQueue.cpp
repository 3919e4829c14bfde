/*
 * Keeps score reports with replays in Redis until a verifier has judged them. Submit stores a
 * report as a hash and puts its key on a stream; Next hands a verifier one job from there, and
 * Count or Refuse record the verdict through Finish. A later Submit with the same key reads that
 * verdict back. EnsureGroup has to have run before Next, which reads through the consumer group.
 */
#include "VerificationQueue.h"

#include "RedisScript.h"
#include "ScoreBoards.h"

#include <algorithm>
#include <climits>

namespace {
std::string ReportKey(const std::string& key) {
    return "verify:report:" + key;
}

std::string ReplayKey(const std::string& board, const std::string& player) {
    return "replay:" + board + ":" + player;
}

// Names other than the two verdicts come out as Pending, including the script's "new" and
// "replayed", which Submit then sets itself.
ReportState StateOf(const std::string& name) {
    return name == "counted"   ? ReportState::Counted
           : name == "refused" ? ReportState::Refused
                               : ReportState::Pending;
}

// The report and its job together, or neither.
const RedisScript SubmitScript(R"lua(
if not redis.call('SET', KEYS[3], '1', 'NX', 'EX', ARGV[7]) then return {'replayed', '', '0'} end
local state = redis.call('HGET', KEYS[1], 'state')
if state then
  return {state, redis.call('HGET', KEYS[1], 'reason') or '', redis.call('HGET', KEYS[1], 'best') or '0'}
end
redis.call('HSET', KEYS[1], 'state', 'pending', 'board', ARGV[1], 'player', ARGV[2], 'score', ARGV[3],
           'replay', ARGV[4])
redis.call('EXPIRE', KEYS[1], ARGV[5])
redis.call('XADD', KEYS[2], '*', 'key', ARGV[6])
return {'new', '', '0'}
)lua");

// A verdict is taken once; the job is acknowledged and gone whatever the report's state.
const RedisScript FinishScript(R"lua(
if redis.call('HGET', KEYS[1], 'state') == 'pending' then
  redis.call('HSET', KEYS[1], 'state', ARGV[3], 'reason', ARGV[4], 'best', ARGV[5])
end
redis.call('XACK', KEYS[2], ARGV[1], ARGV[2])
redis.call('XDEL', KEYS[2], ARGV[2])
return 1
)lua");
} // namespace

// The script claims the nonce first, so sending a report again takes a fresh nonce with the same
// key. If the key is known, the stored state is returned and the new score and replay are ignored.
ReportStatus VerificationQueue::Submit(const std::string& board, const std::string& player, int64_t score,
                                       const std::string& key, const std::string& replay,
                                       const ReportChecks& checks) {
    auto connection = redis.Acquire();
    // The nonce's lifetime is raised to at least one second because Redis refuses an expiry of
    // zero.
    RedisReply reply = SubmitScript.Run(
        *connection,
        SubmitScript.Call({ReportKey(key), Stream, "nonce:" + player + ":" + checks.nonce},
                          {board, player, std::to_string(score), replay, std::to_string(KeptDays * 86400),
                           key, std::to_string(std::max<int64_t>(checks.nonceSeconds, 1))}));
    std::string state = reply.Element(0).Text();
    ReportStatus status{StateOf(state), reply.Element(1).Text(), std::stoll(reply.Element(2).Text())};
    if (state == "new")
        status.state = ReportState::New;
    if (state == "replayed")
        status.state = ReportState::Replayed;
    return status;
}

void VerificationQueue::EnsureGroup() {
    try {
        // Starting at 0 lets the group see entries added before it existed, and MKSTREAM creates
        // the stream if there is none.
        redis.Acquire()->Run({"XGROUP", "CREATE", Stream, Group, "0", "MKSTREAM"});
    } catch (const RedisError& error) {
        // BUSYGROUP means the group already exists, so calling this at each start does no harm.
        // Other errors go to the caller.
        if (std::string(error.what()).find("BUSYGROUP") == std::string::npos)
            throw;
    }
}

std::optional<VerificationJob> VerificationQueue::Next(const std::string& verifier,
                                                       std::chrono::milliseconds idleAfter,
                                                       std::chrono::milliseconds wait) {
    auto connection = redis.Acquire();
    // First looks for a job that some verifier took but has not finished within idleAfter. That
    // time must be longer than a verification takes, or a second verifier gets a job still being
    // worked on.
    RedisReply claimed = connection->Run(
        {"XAUTOCLAIM", Stream, Group, verifier, std::to_string(idleAfter.count()), "0-0", "COUNT", "1"});
    if (claimed.Size() >= 2 && claimed.Element(1).Size() > 0)
        return Load(*connection, claimed.Element(1));
    // ">" asks for entries not yet delivered to the group. The connection is held for as long as
    // the call blocks.
    RedisReply read = connection->Run({"XREADGROUP", "GROUP", Group, verifier, "COUNT", "1", "BLOCK",
                                       std::to_string(wait.count()), "STREAMS", Stream, ">"});
    if (read.IsNil() || read.Size() == 0)
        return std::nullopt;
    // The reply is a list of streams, each a name and its entries, hence the two steps.
    return Load(*connection, read.Element(0).Element(1));
}

// An empty result means this entry held no usable job, not that the stream is empty, so the caller
// can ask again.
std::optional<VerificationJob> VerificationQueue::Load(RedisConnection& connection,
                                                       const RedisReply& entries) {
    RedisReply entry = entries.Element(0);
    VerificationJob job;
    job.id = entry.Element(0).Text();
    RedisReply fields = entry.Element(1);
    // A claimed entry deleted meanwhile has no fields.
    if (fields.IsNil() || fields.Size() < 2) {
        // The entry is already gone from the stream, so it is just cleared from the group's
        // pending list.
        connection.Run({"XACK", Stream, Group, job.id});
        return std::nullopt;
    }
    // Fields come as name and value in turn. Submit writes the single field "key", so its value is
    // at 1.
    job.key = fields.Element(1).Text();
    RedisReply report =
        connection.Run({"HMGET", ReportKey(job.key), "state", "board", "player", "score", "replay"});
    if (report.Element(0).IsNil()) {
        // Expired or never written: nothing to verify.
        connection.Run({"XACK", Stream, Group, job.id});
        // Acknowledging clears the pending list but leaves the entry in the stream; it takes both
        // calls to be rid of it.
        connection.Run({"XDEL", Stream, job.id});
        return std::nullopt;
    }
    job.state = StateOf(report.Element(0).Text());
    job.board = report.Element(1).Text();
    job.player = report.Element(2).Text();
    job.score = std::stoll(report.Element(3).Text());
    job.replay = report.Element(4).Text();
    return job;
}

void VerificationQueue::Count(const VerificationJob& job, const NamedBoard& board, ScoreBoards& boards) {
    // Counted once per key by the boards themselves: a job played again after a crash between
    // here and its finish changes nothing there. The signed request's checks were made when it
    // came in; the verifier's nonce is the key's own.
    ReportChecks checks{"verified:" + job.key, 86400, INT32_MAX, "verifier", INT32_MAX};
    ReportOutcome outcome = boards.Report(*board.board, job.player, job.score, job.key, checks, board.day);
    // The replay kept is that of the player's best: with a best of 900, a job of 700 leaves it
    // alone. It is written before Finish, so a crash in between brings the job back and the write
    // is repeated.
    if (outcome.status == 200 && outcome.best == job.score)
        redis.Acquire()->Run({"SET", ReplayKey(job.board, job.player), job.replay});
    Finish(job, "counted", "", outcome.best);
}

void VerificationQueue::Refuse(const VerificationJob& job, const std::string& reason) {
    Finish(job, "refused", reason, 0);
}

// The script sets a verdict only while the state is pending, so a second verifier's late result
// changes nothing. A report that has expired has no state, and is not created anew.
void VerificationQueue::Finish(const VerificationJob& job, const std::string& state,
                               const std::string& reason, int64_t best) {
    auto connection = redis.Acquire();
    FinishScript.Run(*connection, FinishScript.Call({ReportKey(job.key), Stream},
                                                    {Group, job.id, state, reason, std::to_string(best)}));
}

// Count stores replays without an expiry, so they outlive the report they came with. Empty when
// none has been stored for this player and board.
std::optional<std::string> VerificationQueue::ReplayOf(const std::string& board, const std::string& player) {
    RedisReply reply = redis.Acquire()->Run({"GET", ReplayKey(board, player)});
    if (reply.IsNil())
        return std::nullopt;
    return reply.Text();
}
