// The page's replays, played by the page's own WebAssembly under Node: recorded by the page's
// build, played again by it to the bit, refused by the native build, and counted by a verifier
// given the page's player. Run by scripts/test-page-replays, which builds that player.
#include "ServiceHarness.h"
#include "app/Replay.h"
#include "app/ReplayPlayer.h"
#include "clients/online/ScoreProtocol.h"
#include "support/Run.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace {
using namespace std::chrono_literals;
using nlohmann::json;
constexpr const char* Board = "CgkI8KelpiraHighSc";

// Throws when the variable is not set, so that a run without the page's player fails with a reason
// and does not pass without having tested anything.
std::string PagePlayer() {
    const char* player = std::getenv("KELPIRA_PAGE_PLAYER");
    if (!player)
        throw std::runtime_error("KELPIRA_PAGE_PLAYER names the page's build for Node");
    return player;
}

RunResult RunPage(const std::string& arguments) {
    return RunCommand("node " + PagePlayer() + " " + arguments);
}

// Picks the result out of whatever else the player prints. Without a match it gives an empty text,
// which cannot equal a described result, so a run that printed none fails the comparison.
std::string ResultLine(const std::string& output) {
    std::smatch line;
    return std::regex_search(output, line, std::regex(R"(score \d+, \d+ gates, game time [0-9.]+ s)"))
               ? line.str()
               : "";
}

struct PageGame {
    std::string file;
    Replay replay;
};

// The bot's short game in the page's build, from the splash to its game over.
PageGame RecordInPage(const TempFolder& folder, int seed) {
    std::string name = "seed" + std::to_string(seed);
    std::string file = folder.File(name + ".rpl");
    // The seed names both the replay and the data folder, so games of different seeds share no
    // saved state. The same seed gives the same file name, so a test must not record it twice in
    // one folder if it needs both.
    RunResult run =
        RunPage("--headless --autoplay --short-games --seconds 120 --seed " + std::to_string(seed) +
                " --save-replay " + file + " --data-dir " + folder.File(name));
    EXPECT_EQ(run.exitStatus, 0) << run.output; // a game ended: its replay was saved
    std::string error;
    std::optional<Replay> replay = Replay::Load(file, error);
    if (!replay)
        throw std::runtime_error(file + ": " + error + "\n" + run.output);
    return {file, *replay};
}
} // namespace

// Playing to the bit is checked through the result: score, gates and game time as printed by the
// second run must equal the text made from the recorded ones.
TEST(PageReplays, ThePagesBuildPlaysItsOwnReplaysToTheBitAndTheNativeBuildRefusesThem) {
    TempFolder folder("page-replays");
    for (int seed : {1, 2, 3}) {
        PageGame game = RecordInPage(folder, seed);
        EXPECT_EQ(game.replay.build, "web-1");
        RunResult again = RunPage("--headless --replay " + game.file);
        EXPECT_EQ(again.exitStatus, 0) << again.output;
        EXPECT_EQ(ResultLine(again.output), ReplayPlayer::Describe(game.replay.result)) << again.output;
        // The native build must refuse by the build's name and not play on to a different result.
        // Exit status 2 and "web-1" in the output show that this was the reason.
        RunResult native = RunGame("--headless --replay " + game.file);
        EXPECT_EQ(native.exitStatus, 2) << native.output;
        EXPECT_NE(native.output.find("\"web-1\""), std::string::npos) << native.output;
    }
}

TEST(PageReplays, AVerifierWithThePagesPlayerCountsThePagesGamesAndRefusesAForgedOne) {
    RedisServer redis;
    // Waiting for a verdict means reporting again every 50 ms for up to 60 s, about 1200 requests
    // for one replay, which an ordinary rate for a player might not allow.
    ServiceProcess service(redis.Port(), {"--verify-replays", "--player-rate", "100000"});
    ChildProcess verifier({KELPIRA_VERIFY_BINARY, "--redis", "127.0.0.1:" + std::to_string(redis.Port()),
                           "--page-player", PagePlayer()});
    TestClient client(service.Port());
    TestPlayer player = client.SignIn("Paged");
    // Sends the same report until the service answers something other than 202, its word for a
    // replay not yet played. The body and its key are built once, so that each try is the same
    // report and not a new score; the time and the last random value are fresh for each request.
    auto verdict = [&](const Replay& replay, int64_t score) {
        json body{{"score", score},
                  {"seconds", 600},
                  {"key", score_protocol::RandomHex(16)},
                  {"replay", score_protocol::Base64(replay.Encode())}};
        auto deadline = std::chrono::steady_clock::now() + 60s;
        while (true) {
            auto answer =
                client.Report(player, Board, body, std::time(nullptr), score_protocol::RandomHex(16));
            // No answer at all becomes status 0, which matches neither 200 nor 422 and so fails
            // the caller's check.
            if (!answer)
                return std::pair<int, json>{0, {}};
            // At the deadline the last answer is returned even if it is still 202, so a verifier
            // that never finishes fails the test and does not hang it.
            if (answer->status != 202 || std::chrono::steady_clock::now() > deadline)
                return std::pair<int, json>{answer->status, json::parse(answer->body)};
            std::this_thread::sleep_for(50ms);
        }
    };
    TempFolder folder("page-verified");
    int64_t best = 0;
    for (int seed : {4, 5}) {
        PageGame game = RecordInPage(folder, seed);
        auto counted = verdict(game.replay, game.replay.result.score);
        EXPECT_EQ(counted.first, 200) << counted.second;
        best = std::max<int64_t>(best, game.replay.result.score);
    }
    Replay forged = RecordInPage(folder, 6).replay;
    // The replay's stored result and the reported score are raised together, so they agree with
    // each other. A game of 12 would claim 17 in both places, and only playing the inputs again
    // shows the difference.
    forged.result.score += 5;
    auto refused = verdict(forged, forged.result.score);
    EXPECT_EQ(refused.first, 422) << refused.second;
    EXPECT_NE(refused.second.value("error", "").find("does not reproduce"), std::string::npos)
        << refused.second;
    // The board must still show the better of the two honest games; the refused score has left no
    // trace at its top.
    EXPECT_EQ(client.Get(std::string("/v1/boards/") + Board).at("entries").at(0).at("score"), best);
}
