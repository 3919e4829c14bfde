// Reports counted only once a kelpira-verify worker has played their replays: real workers over
// a private Redis, the service binary with --verify-replays.
#include "ServiceHarness.h"
#include "VerificationQueue.h"
#include "app/Replay.h"
#include "clients/online/ScoreProtocol.h"
#include "engine/UtcDate.h"
#include "support/ReplayForgery.h"
#include "support/Run.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {
using namespace std::chrono_literals;
using nlohmann::json;
using score_protocol::RandomHex;
// Board that Report and Verdict use unless a test names another. Top reads this one alone, so
// tests of a daily board fetch that board themselves.
constexpr const char* Board = "CgkI8KelpiraHighSc";

// Throws instead of returning an empty replay, so a fixture that cannot be loaded fails the
// calling test with the loader's own reason.
Replay Fixture(const std::string& name) {
    std::string error;
    auto replay = Replay::Load(std::string(KELPIRA_TEST_REPLAYS) + "/" + name + ".rpl", error);
    if (!replay)
        throw std::runtime_error(error);
    return *replay;
}

// A bot's short game of the day's course, played now by the game binary.
Replay DailyGame(const std::string& day) {
    // The game's data folder and the saved replay both lie in this folder, whose name carries the
    // day, so games of two days keep apart.
    TempFolder folder("verify-daily-" + day);
    std::string file = folder.File("daily.rpl");
    // The run ends after 90 seconds of game time at the latest. If no game has ended by then,
    // nothing was saved and the binary exits with a failure status, which the check below turns
    // into an exception.
    RunResult run =
        RunGame("--headless --scene 2 --daily " + day + " --autoplay --short-games --seconds 90 --data-dir " +
                folder.File("data") + " --save-replay " + file);
    if (run.exitStatus != 0)
        throw std::runtime_error(run.output);
    std::string error;
    auto replay = Replay::Load(file, error);
    if (!replay)
        throw std::runtime_error(error);
    return *replay;
}

// The claim time defaults to one second here, against the worker's own 30 seconds. A job left by a
// killed verifier is thus taken over well within the 30 seconds that Verdict waits.
ChildProcess Verifier(int redisPort, const std::string& name, const std::string& claimAfterMs = "1000") {
    return ChildProcess({KELPIRA_VERIFY_BINARY, "--redis", "127.0.0.1:" + std::to_string(redisPort), "--name",
                         name, "--claim-after", claimAfterMs});
}

class VerificationTest : public testing::Test {
  protected:
    // The order of these members matters: the service needs the port of Redis, the client that of
    // the service, and the player signs in through the client. They are destroyed in reverse, so
    // Redis outlives the service. The rates leave room for Verdict, which may repeat a report
    // about 20 times a second.
    RedisServer redis;
    ServiceProcess service{redis.Port(),
                           {"--verify-replays", "--player-rate", "100000", "--address-rate", "1000000"}};
    TestClient client{service.Port()};
    TestPlayer player = client.SignIn("Verified");

    // The status and body of a report of this replay, under this key.
    std::pair<int, json> Report(const std::string& replay, int64_t score, const std::string& key,
                                const std::string& board = Board) {
        // The seconds are 600 whatever the replay's real length; the tests vary the score, the
        // key, the replay and the board.
        json body{
            {"score", score}, {"seconds", 600}, {"key", key}, {"replay", score_protocol::Base64(replay)}};
        // Each call carries the current time and a new random value, while the key stays the
        // caller's. Repeating a key therefore asks about the same report instead of making a
        // second one.
        auto result = client.Report(player, board, body, std::time(nullptr), RandomHex(16));
        // No answer at all becomes status 0. That is not 202, so Verdict stops repeating and the
        // caller's expectation fails.
        if (!result)
            return {0, {}};
        return {result->status, json::parse(result->body)};
    }
    // Sends the report again until its verdict is in.
    std::pair<int, json> Verdict(const std::string& replay, int64_t score, const std::string& key,
                                 const std::string& board = Board) {
        // At the deadline the last answer is returned even if it is still 202, so a stuck verifier
        // shows as a wrong status and not as a test that hangs.
        auto deadline = std::chrono::steady_clock::now() + 30s;
        auto answer = Report(replay, score, key, board);
        while (answer.first == 202 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            answer = Report(replay, score, key, board);
        }
        return answer;
    }
    json Top() { return client.Get(std::string("/v1/boards/") + Board); }
    // Jobs handed to a verifier and not yet done (none before the first verifier made the group).
    int64_t JobsHeld() {
        try {
            // The short form of XPENDING answers with the number of delivered but unacknowledged
            // entries first, which is why element 0 is the count.
            return redis.Run({"XPENDING", VerificationQueue::Stream, VerificationQueue::Group})
                .Element(0)
                .Integer();
        } catch (const RedisError&) {
            return 0;
        }
    }
};
} // namespace

// The first report and the look at the empty board come before any verifier is started, so the
// pending state cannot be missed by a fast worker. The same bytes and key are then sent until the
// verdict is in.
TEST_F(VerificationTest, ARealGamesReplayIsPendingThenCountedAndCanBeFetched) {
    const Replay game = Fixture("short-game");
    // Encoded once, since the replay fetched at the end is compared with these bytes exactly.
    const std::string bytes = game.Encode(), key = RandomHex(16);
    auto first = Report(bytes, game.result.score, key);
    EXPECT_EQ(first.first, 202) << first.second;
    EXPECT_EQ(first.second.value("pending", false), true);
    EXPECT_TRUE(Top().at("entries").empty()) << "not on the board before a verifier played it";

    ChildProcess worker = Verifier(redis.Port(), "only");
    auto verdict = Verdict(bytes, game.result.score, key);
    EXPECT_EQ(verdict.first, 200) << verdict.second;
    EXPECT_EQ(verdict.second.value("best", 0), game.result.score);
    EXPECT_EQ(Top().at("entries").at(0).at("score"), game.result.score);

    auto fetched = client.http.Get(std::string("/v1/boards/") + Board + "/players/" + player.id + "/replay");
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200);
    EXPECT_EQ(fetched->body, bytes);
    auto none = client.http.Get(std::string("/v1/boards/") + Board + "/players/0123abcd/replay");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 404);
}

// Puts each forged replay before one running verifier and expects status 422 with a reason that
// fits the case. The board is read only after the last verdict, so an empty one shows that none of
// them was counted.
TEST_F(VerificationTest, ForgedReportsAreRefusedWithTheirReasonAndNeverCounted) {
    const Replay game = Fixture("short-game");
    ChildProcess worker = Verifier(redis.Port(), "only");
    struct Case {
        std::string what;
        Replay replay;
        int64_t reported;
        const char* says;
    };
    std::vector<Case> cases;
    // Each forgery is reported with the score its own replay claims. Report and replay agree, so
    // only playing the game again can tell them apart.
    for (ForgedReplay& forged : ForgeriesOf(game))
        cases.push_back({forged.what, forged.replay, forged.replay.result.score, "does not reproduce"});
    Replay web = game;
    web.build = "web-1";
    cases.push_back({"another build", web, game.result.score, "which this service does not play"});
    // The replay is untouched here and only the reported score is 10 too high, which must be
    // caught by comparing the two scores.
    cases.push_back(
        {"the score raised in the report only", game, game.result.score + 10, "the report claims"});
    for (const Case& c : cases) {
        // A new key for each case gives it a verdict of its own, not the answer to an earlier
        // report.
        auto verdict = Verdict(c.replay.Encode(), c.reported, RandomHex(16));
        EXPECT_EQ(verdict.first, 422) << c.what << ": " << verdict.second;
        EXPECT_NE(verdict.second.value("error", "").find(c.says), std::string::npos)
            << c.what << ": " << verdict.second;
    }
    // Without its last 9 bytes the replay can no longer be decoded, so the refusal comes from
    // reading it and not from playing it.
    std::string cut = game.Encode();
    auto truncated = Verdict(cut.substr(0, cut.size() - 9), game.result.score, RandomHex(16));
    EXPECT_EQ(truncated.first, 422) << truncated.second;
    EXPECT_NE(truncated.second.value("error", "").find("cannot be read"), std::string::npos)
        << truncated.second;
    EXPECT_TRUE(Top().at("entries").empty()) << Top();
}

// Queues twelve reports before any verifier exists, kills the first verifier while it holds a job
// and lets a second one finish. All twelve must then be counted, the interrupted one included.
TEST_F(VerificationTest, AVerifierKilledInTheMiddleOfAJobLosesNothingAndCountsNothingTwice) {
    // The long game keeps the first verifier busy with a single job long enough to be killed in
    // the middle of it.
    const std::string bytes = Fixture("long-game").Encode();
    const int64_t score = Fixture("long-game").result.score;
    std::vector<std::string> keys;
    for (int i = 0; i < 12; ++i) {
        keys.push_back(RandomHex(16));
        ASSERT_EQ(Report(bytes, score, keys.back()).first, 202);
    }
    {
        ChildProcess doomed = Verifier(redis.Port(), "doomed");
        // Killed while it holds a job it has not finished.
        auto deadline = std::chrono::steady_clock::now() + 20s;
        // Polled every millisecond so that the kill follows closely on the job being taken. Redis
        // keeps the job listed as held after its holder has died.
        while (JobsHeld() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        doomed.Kill();
    }
    // Had the verifier finished its job before the kill, this could be 0, and the rest of the test
    // would prove nothing about a takeover.
    ASSERT_EQ(JobsHeld(), 1) << "the killed verifier held one job";

    // It bears another name, so the job held by the first verifier reaches it only by being
    // claimed after a second.
    ChildProcess survivor = Verifier(redis.Port(), "survivor");
    for (const std::string& key : keys)
        EXPECT_EQ(Verdict(bytes, score, key).first, 200);
    // A lost report would leave 11 here, and one counted both before and after the kill would make
    // 13.
    EXPECT_EQ(redis.Run({"HGET", ScoreBoards::ReportsKey(Board), player.id}).Integer(), 12)
        << "each report counted once";
    EXPECT_EQ(JobsHeld(), 0);
    // Acknowledging an entry does not remove it from a Redis stream, so a length of 0 shows that
    // finished jobs are deleted as well.
    EXPECT_EQ(redis.Run({"XLEN", VerificationQueue::Stream}).Integer(), 0) << "every job done";
}

TEST_F(VerificationTest, AReportWithoutItsReplayIsRefused) {
    // Calls the client directly because the fixture's Report adds a replay to each body. No
    // verifier runs in this test, so the refusal is the service's own.
    auto result = client.Report(player, Board, {{"score", 10}, {"seconds", 60}, {"key", RandomHex(16)}},
                                std::time(nullptr), RandomHex(16));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 422);
    EXPECT_NE(result->body.find("a report carries the replay of its game"), std::string::npos);
}

TEST_F(VerificationTest, ADailyGameCountsOnItsDaysBoardOnlyAndOnlyFromTheDaysSeed) {
    // The day is read once, so the game, its board and the expected seed all belong to the same
    // date.
    const std::string today = UtcDate::OfSeconds(std::time(nullptr)).ToString();
    const std::string todays = std::string("KelpiraDailyCourse-") + today;
    const Replay game = DailyGame(today), leapDay = DailyGame("2024-02-29");
    ChildProcess worker = Verifier(redis.Port(), "only");
    struct Case {
        std::string what;
        Replay replay;
        std::string board;
        const char* says;
    };
    Replay reseeded = game, endless = game;
    // Flipping the lowest bit is sure to give a different seed, 6 becoming 7 for example, while
    // the rest of the recording stays as it was.
    reseeded.random.seed ^= 1;
    // A replay without a day counts as a game of the endless course.
    endless.daily.clear();
    const Case cases[] = {
        {"another day's game", leapDay, todays, "a game of the daily course of 2024-02-29 on the board of"},
        {"another seed", reseeded, todays, "did not begin at the seed of the daily course"},
        {"the endless game", endless, todays, "a game of the endless course on the daily course's board"},
        {"on the endless board", game, Board, "on another board"},
    };
    for (const Case& c : cases) {
        auto verdict = Verdict(c.replay.Encode(), c.replay.result.score, RandomHex(16), c.board);
        EXPECT_EQ(verdict.first, 422) << c.what << ": " << verdict.second;
        EXPECT_NE(verdict.second.value("error", "").find(c.says), std::string::npos)
            << c.what << ": " << verdict.second;
    }
    auto closed = Report(game.Encode(), game.result.score, RandomHex(16), "KelpiraDailyCourse-2024-02-29");
    EXPECT_EQ(closed.first, 422) << "refused as it comes, before any verifier: " << closed.second;

    // The honest game is sent after the refused ones and by the same player, so the single entry
    // found below also shows that none of those reached the day's board.
    auto counted = Verdict(game.Encode(), game.result.score, RandomHex(16), todays);
    EXPECT_EQ(counted.first, 200) << counted.second;
    json board = client.Get("/v1/boards/" + todays);
    ASSERT_EQ(board.at("entries").size(), 1u) << board;
    EXPECT_EQ(board["entries"][0]["score"], game.result.score);
    EXPECT_TRUE(Top().at("entries").empty());
    auto fetched = client.http.Get("/v1/boards/" + todays + "/players/" + player.id + "/replay");
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200);
}
