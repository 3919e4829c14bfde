// The game's online client against the real service: the outbox, the callbacks on the main
// thread, the online board on the leaderboard screen.
#include "ClientWorld.h"
#include "ServiceHarness.h"
#include "app/Replay.h"
#include "clients/Store.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(OnlineGameServices, AScoreMadeOfflineIsSentOnceWhenTheServiceComesBack) {
    RedisServer redis;
    // The port is chosen before anything listens on it. The offline client keeps its score under
    // this address, and the service started later must take the same port for the score to be sent
    // there.
    int port = FreeLoopbackPort();
    std::string url = "http://127.0.0.1:" + std::to_string(port);
    auto folder = FreshFolder("outbox");
    {
        ClientWorld offline(folder, url);
        offline.world.Advance(20); // a game of 20 s
        EXPECT_EQ(offline.SignIn(), false);
        EXPECT_EQ(offline.Report(40), false);
        EXPECT_EQ(offline.services->ScoresWaiting(), 1u);
    } // the game quits with the score unsent

    InProcessService service(redis.Port(), {}, port);
    ClientWorld later(folder, url);
    EXPECT_EQ(later.services->ScoresWaiting(), 1u);
    EXPECT_EQ(later.SignIn(), true); // signing in sends what waited
    EXPECT_EQ(later.services->ScoresWaiting(), 0u);
    // Moves the clock on so that a retry would be due. Had the sent score stayed in the outbox, it
    // would go out a second time here and show in the count of reports below.
    later.clock += OnlineGameServices::RetrySeconds;
    later.Settle(); // a retry finds nothing more to send

    TestClient client(port);
    auto top = client.Get(std::string("/v1/boards/") + Board)["entries"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["score"], 40);
    EXPECT_EQ(top[0]["name"], "Ada");
    // The board alone cannot show a double send, since it keeps one row a player however many
    // reports arrive. The count that the service keeps for each player can: it must be 1.
    EXPECT_EQ(
        redis.Run({"HGET", ScoreBoards::ReportsKey(Board), top[0]["player"].get<std::string>()}).Integer(),
        1);
    std::filesystem::remove_all(folder);
}

// Two things are tied together here: the client resends without being told to, and the player's
// identity lives in the store, so that a second client on the same folder is the same player.
TEST(OnlineGameServices, RetriesOnItsOwnWhileScoresWaitAndKeepsThePlayerAcrossRuns) {
    RedisServer redis;
    auto folder = FreshFolder("retry");
    InProcessService service(redis.Port());
    ClientWorld client(folder, service.Url());
    client.world.Advance(30);
    ASSERT_EQ(client.SignIn(), true);
    ASSERT_EQ(client.Report(50), true);

    redis.Kill();
    EXPECT_EQ(client.Report(60), false); // the service answers 503: the score waits
    EXPECT_EQ(client.services->ScoresWaiting(), 1u);
    redis.Start();
    // One round is enough because Redis comes back with its data and the token is still known.
    // When the token is lost it takes two, as a later test shows.
    client.clock += OnlineGameServices::RetrySeconds;
    client.Settle();
    EXPECT_EQ(client.services->ScoresWaiting(), 0u);

    ClientWorld again(folder, service.Url()); // the same store: the same player
    ASSERT_EQ(again.SignIn(), true);
    LeaderboardScores loaded;
    // The callback runs on the main thread while Settle turns the frames, so loaded holds nothing
    // of use before that call returns.
    again.services->LoadOwnScore(Board, [&](const LeaderboardScores& scores) { loaded = scores; });
    again.Settle();
    EXPECT_TRUE(loaded.valid);
    EXPECT_EQ(loaded.own.formattedValue, "60");
    TestClient http(service.Port());
    // The scores 50 and 60 share one row. Had the second client signed in as a new player, its own
    // score would not have been 60.
    EXPECT_EQ(http.Get(std::string("/v1/boards/") + Board)["entries"].size(), 1u);
    std::filesystem::remove_all(folder);
}

TEST(OnlineGameServices, TheLeaderboardScreenShowsTheOnlineBoardWithThePlayersRank) {
    RedisServer redis;
    InProcessService service(redis.Port());
    TestClient http(service.Port());
    TestPlayer bob = http.SignIn("Bob");
    // Bob's 1200 lies above the 90 reported below, which makes the client's player second and
    // gives the screen a number with a thousands separator to show.
    ASSERT_EQ(http.Report(bob, Board, 1200, 3600, "b0b", service.clock)->status, 200);

    auto folder = FreshFolder("board");
    ClientWorld client(folder, service.Url());
    client.world.Advance(30);
    ASSERT_EQ(client.SignIn(), true);
    ASSERT_EQ(client.Report(90), true);
    client.services->ShowLeaderboard();
    // A single frame, without Settle, shows what the player sees before the board has arrived.
    client.world.Frames(1);
    auto texts = client.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Loading..."), texts.end()); // not a frame waits
    client.Settle();
    texts = client.Texts();
    // Ranks and scores must match a whole text on the screen. The names below are compared only up
    // to the "#", because the tag after it is the service's to choose.
    for (const char* shown : {"1.", "1,200", "2.", "90", "You: 2."})
        EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
    // Names as the service shows them, with its tag.
    for (const std::string name : {"Bob#", "Ada#"})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.starts_with(name);
        })) << name;
    std::filesystem::remove_all(folder);
}

// Recovery takes three rounds: the report is turned down and kept, the first retry signs in again,
// the second sends the score. It must survive all of them although the player it was made under no
// longer exists.
TEST(OnlineGameServices, ATokenTheServiceNoLongerKnowsMeansANewSignInAndTheScoreStillArrives) {
    RedisServer redis;
    InProcessService service(redis.Port());
    auto folder = FreshFolder("forgotten");
    ClientWorld client(folder, service.Url());
    client.world.Advance(30);
    ASSERT_EQ(client.SignIn(), true);
    redis.Run({"FLUSHALL"}); // the service's data is gone
    EXPECT_EQ(client.Report(70), false);
    client.clock += OnlineGameServices::RetrySeconds;
    client.Settle(); // signs in afresh
    client.clock += OnlineGameServices::RetrySeconds;
    client.Settle(); // sends
    EXPECT_EQ(client.services->ScoresWaiting(), 0u);
    TestClient http(service.Port());
    auto top = http.Get(std::string("/v1/boards/") + Board)["entries"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["score"], 70);
    std::filesystem::remove_all(folder);
}

// A score passes through three states here: held by the service while its replay is unplayed,
// counted once a verifier has played it, and only then gone from the outbox. Until that point the
// outbox is what carries score and replay from one run of the game to the next.
TEST(OnlineGameServices, AScoreGoesWithItsGamesReplayWhichTheOutboxKeepsUntilTheServiceHasPlayedIt) {
    RedisServer redis;
    ServiceSettings verifying;
    verifying.redisPort = redis.Port();
    verifying.verifyReplays = true;
    InProcessService service(verifying);
    std::string error;
    std::optional<Replay> game = Replay::Load(std::string(KELPIRA_TEST_REPLAYS) + "/short-game.rpl", error);
    ASSERT_TRUE(game) << error;
    // The reference for the whole test: these bytes are attached to the score, later fetched from
    // the service and at last handed to the engine, and each time they must be the same.
    const std::string replay = game->Encode();
    auto folder = FreshFolder("verified");
    TestClient http(service.Port());
    {
        ClientWorld first(folder, service.Url());
        first.world.Advance(game->result.gameTime + 1);
        ASSERT_EQ(first.SignIn(), true);
        std::optional<bool> answer;
        // As the game does it: the score in the game's last frame, its replay once that frame is done.
        first.services->ReportScore(game->result.score, Board, [&](bool reported) { answer = reported; });
        first.services->AttachReplay(replay);
        first.Settle();
        // Tests whether the optional is empty, not the value in it. A callback with false would
        // make it non-empty and fail here just as one with true would.
        EXPECT_FALSE(answer) << "a score the service holds is neither reported nor failed";
        EXPECT_EQ(first.services->ScoresWaiting(), 1u);
        EXPECT_TRUE(first.Warnings().empty()) << first.Warnings().front();
    } // the game quits before any verifier has played it
    // A held score must not show on the board, or an unverified claim would be public until
    // somebody played it.
    EXPECT_TRUE(http.Get(std::string("/v1/boards/") + Board)["entries"].empty());

    // Started only now, so that the checks above cannot race with it. It is given Redis's address
    // and not the service's: the two meet through Redis.
    ChildProcess verifier({KELPIRA_VERIFY_BINARY, "--redis", "127.0.0.1:" + std::to_string(redis.Port())});
    ClientWorld later(folder, service.Url());
    ASSERT_EQ(later.SignIn(), true);
    // Two clocks are at work. The verifier is a process of its own and needs real time, hence the
    // deadline of 30 s; the client's retry delay runs on its settable clock, which each turn moves
    // on so that it asks again at once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (later.services->ScoresWaiting() > 0 && std::chrono::steady_clock::now() < deadline) {
        later.clock += OnlineGameServices::PendingRetrySeconds;
        later.Settle();
    }
    EXPECT_EQ(later.services->ScoresWaiting(), 0u);
    auto top = http.Get(std::string("/v1/boards/") + Board)["entries"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["score"], game->result.score);
    // Goes through the plain HTTP client because the answer's body is the replay's raw bytes,
    // which TestClient's own Get would read as JSON.
    auto fetched = http.http.Get(std::string("/v1/boards/") + Board + "/players/" +
                                 top[0]["player"].get<std::string>() + "/replay");
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->body, replay) << "the outbox kept the replay's bytes as they were";

    // The board's row is watched with the replay the service gives.
    later.services->LoadOwnScore(Board, nullptr); // as the title does
    later.Settle();
    later.services->ShowLeaderboard();
    later.Settle();
    // The key chooses the player's row on the open board. The Settle after it gives the client
    // time to fetch the replay, without which the engine would have nothing to take.
    later.world.NextFrameInput([](Input& input) { input.KeyDown(KeyCode::Space); });
    later.Settle();
    EXPECT_EQ(later.world.Engine().TakeReplayToWatch(), replay);
    std::filesystem::remove_all(folder);
}

TEST(OnlineGameServices, AScoreLeftInAnOutboxFromBeforeReplaysIsStillSent) {
    RedisServer redis;
    InProcessService service(redis.Port());
    auto folder = FreshFolder("old-outbox");
    {
        // A bare world, without the online client, opens the store so that the table can be made
        // by hand in the old shape, with no column for a replay. The block ends before the real
        // client opens the same folder.
        TestWorld before;
        ASSERT_TRUE(before.GetStore().Open(folder, before.GetLog()));
        // The row carries this service's address, which is what ties a waiting score to the
        // service it is meant for. The new client must accept the table as it finds it and keep
        // the row.
        ASSERT_EQ(
            sqlite3_exec(before.GetStore().Database(),
                         ("CREATE TABLE score_outbox (idempotency_key TEXT PRIMARY KEY, service TEXT NOT "
                          "NULL, leaderboard TEXT NOT NULL, score INTEGER NOT NULL, seconds REAL NOT NULL);"
                          "INSERT INTO score_outbox VALUES ('01d', '" +
                          service.Url() + "', '" + Board + "', 25, 60)")
                             .c_str(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    ClientWorld later(folder, service.Url());
    EXPECT_EQ(later.services->ScoresWaiting(), 1u);
    ASSERT_EQ(later.SignIn(), true);
    // Signing in sends it without a replay, which this service accepts because it is not set to
    // verify them.
    EXPECT_EQ(later.services->ScoresWaiting(), 0u);
    auto top = TestClient(service.Port()).Get(std::string("/v1/boards/") + Board)["entries"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["score"], 25);
    std::filesystem::remove_all(folder);
}
