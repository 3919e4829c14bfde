// The game binary with a score service, run after run as a player runs it: the service chosen
// once stays chosen, and a service that trickles its answers holds neither the game nor its exit.
#include "FakeServer.h"
#include "ServiceHarness.h"
#include "VerificationQueue.h"
#include "app/Replay.h"
#include "engine/UtcDate.h"
#include "support/Run.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <thread>

namespace {
using namespace std::chrono_literals;

// A game with no steering, over at 6.4 s, then the game-over screen until 1200 s: a second or more
// of the wall clock for the service's answers to come back.
std::string GameArguments(const TempFolder& folder) {
    return "--headless --scene 2 --seed 1 --seconds 1200 --verbose --data-dir " + folder.Path().string();
}
// With a name of its own, the game does not stop to ask for one.
constexpr const char* Runner = "KELPIRA_PLAYER_NAME=Tester timeout 60";

// The idempotency keys of the reports among the requests, in order.
std::vector<std::string> ReportKeys(const std::vector<std::string>& requests) {
    std::vector<std::string> keys;
    for (const std::string& request : requests) {
        if (request.find("/scores HTTP/1.1") == std::string::npos)
            continue;
        auto body = nlohmann::json::parse(request.substr(request.find("\r\n\r\n") + 4), nullptr, false);
        keys.push_back(body.is_object() ? body.value("key", "") : "");
    }
    return keys;
}

struct KeptReport {
    std::string state, reason, replay;
    int64_t score = 0;
};

// Every report the verifying service was given, by key, once none is pending any more.
std::map<std::string, KeptReport> DecidedReports(RedisServer& redis) {
    auto deadline = std::chrono::steady_clock::now() + 30s;
    std::map<std::string, KeptReport> reports;
    bool pending = true;
    while (pending && std::chrono::steady_clock::now() < deadline) {
        pending = false;
        RedisReply keys = redis.Run({"KEYS", "verify:report:*"});
        for (size_t i = 0; i < keys.Size(); ++i) {
            RedisReply fields =
                redis.Run({"HMGET", keys.Element(i).Text(), "state", "reason", "replay", "score"});
            KeptReport& report = reports[keys.Element(i).Text()];
            report = {fields.Element(0).Text(), fields.Element(1).Text(), fields.Element(2).Text(),
                      std::stoll(fields.Element(3).Text())};
            pending = pending || report.state == "pending";
        }
        std::this_thread::sleep_for(50ms);
    }
    return reports;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

TEST(GameRuns, TheBotsGamesReachAVerifyingServiceWithTheirReplaysAndAreCountedOncePlayed) {
    RedisServer redis;
    ServiceProcess service(redis.Port(), {"--verify-replays", "--player-rate", "100000"});
    ChildProcess verifier({KELPIRA_VERIFY_BINARY, "--redis", "127.0.0.1:" + std::to_string(redis.Port())});
    TempFolder folder("kelpira-verified");
    const std::string firstGame = folder.File("first.rpl");

    RunResult run =
        RunGame("--headless --scene 2 --seed 5 --autoplay --short-games --seconds 300 --data-dir " +
                    folder.Path().string() + " --save-replay " + firstGame +
                    " --scores-url http://127.0.0.1:" + std::to_string(service.Port()),
                Runner);
    ASSERT_EQ(run.exitStatus, 0) << run.output; // a game ended: its replay was saved

    std::map<std::string, KeptReport> reports = DecidedReports(redis);
    ASSERT_GE(reports.size(), 2u) << run.output;
    int64_t best = 0;
    for (const auto& [key, report] : reports) {
        EXPECT_EQ(report.state, "counted") << key << ": " << report.reason;
        best = std::max(best, report.score);
    }
    // Each report carries its own game's replay: the first game's is among them, once.
    const std::string first = FileBytes(firstGame);
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [&](const auto& report) { return report.second.replay == first; }),
              1);

    TestClient client(service.Port());
    auto top = client.Get("/v1/boards/CgkI8KelpiraHighSc")["entries"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["score"], best);
    auto fetched = client.http.Get("/v1/boards/CgkI8KelpiraHighSc/players/" +
                                   top[0]["player"].get<std::string>() + "/replay");
    ASSERT_TRUE(fetched);
    std::string error;
    std::optional<Replay> watched = Replay::Decode(fetched->body, error);
    ASSERT_TRUE(watched) << error;
    EXPECT_EQ(watched->result.score, best);
}

TEST(GameRuns, TheBotsDailyGamesAreCountedOnTheDaysBoardAndNotOnTheEndlessOne) {
    RedisServer redis;
    ServiceProcess service(redis.Port(), {"--verify-replays", "--player-rate", "100000"});
    ChildProcess verifier({KELPIRA_VERIFY_BINARY, "--redis", "127.0.0.1:" + std::to_string(redis.Port())});
    TempFolder folder("kelpira-daily");
    const std::string today = UtcDate::OfSeconds(std::time(nullptr)).ToString();

    RunResult run = RunGame(
        "--headless --scene 2 --daily " + today + " --autoplay --short-games --seconds 200 --data-dir " +
            folder.Path().string() + " --scores-url http://127.0.0.1:" + std::to_string(service.Port()),
        Runner);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    std::map<std::string, KeptReport> reports = DecidedReports(redis);
    ASSERT_GE(reports.size(), 2u) << run.output;
    int64_t best = 0;
    for (const auto& [key, report] : reports) {
        EXPECT_EQ(report.state, "counted") << key << ": " << report.reason;
        best = std::max(best, report.score);
    }
    TestClient client(service.Port());
    auto day = client.Get("/v1/boards/KelpiraDailyCourse-" + today)["entries"];
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0]["score"], best);
    EXPECT_TRUE(client.Get("/v1/boards/CgkI8KelpiraHighSc")["entries"].empty());
}

TEST(GameRuns, TheScoreServiceChosenOnceIsUsedByTheNextRunWithoutTheFlag) {
    RedisServer redis;
    ServiceProcess service(redis.Port(), {});
    std::string url = "http://127.0.0.1:" + std::to_string(service.Port());
    TempFolder folder("kelpira-remembered");

    RunResult first = RunGame(GameArguments(folder) + " --scores-url " + url, Runner);
    ASSERT_EQ(first.exitStatus, 0) << first.output;
    RunResult second = RunGame(GameArguments(folder), Runner);
    ASSERT_EQ(second.exitStatus, 0) << second.output;
    EXPECT_NE(second.output.find("Reported score successfully"), std::string::npos) << second.output;

    TestClient client(service.Port());
    auto top = client.Get("/v1/boards/CgkI8KelpiraHighSc")["entries"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["name"], "Tester");
    EXPECT_EQ(
        redis
            .Run({"HGET", ScoreBoards::ReportsKey("CgkI8KelpiraHighSc"), top[0]["player"].get<std::string>()})
            .Integer(),
        2);
}

TEST(GameRuns, AServiceThatTricklesItsAnswerHoldsNeitherTheGameNorItsExitAndLosesNoScore) {
    FakeAnswer signedIn = FakeServer::Http(201, "application/json", R"({"player":"a1b2","token":"secret"})");
    FakeAnswer trickle =
        FakeServer::Http(200, "application/json", R"({"best":0,"rank":1,"duplicate":false})");
    trickle.pause = 2s;
    FakeServer server([&](const std::string& request) {
        return request.starts_with("POST /v1/players ") ? signedIn : trickle;
    });
    TempFolder folder("kelpira-trickle");

    auto begun = std::chrono::steady_clock::now();
    RunResult first = RunGame(GameArguments(folder) + " --scores-url " + server.Url(), Runner);
    EXPECT_EQ(first.exitStatus, 0) << first.output;
    // The trickled answer would take minutes (a byte every 2 s); a run that waited on it would too,
    // however fast or loaded the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 90s) << "the game's exit waited on the network";
    std::vector<std::string> trickled = ReportKeys(server.Requests());
    ASSERT_LE(trickled.size(), 1u); // the worker may not have come to it

    server.Respond([&](const std::string& request) {
        FakeAnswer counted = trickle;
        counted.pause = 0ms;
        return request.starts_with("POST /v1/players ") ? signedIn : counted;
    });
    RunResult second = RunGame(GameArguments(folder), Runner);
    EXPECT_EQ(second.exitStatus, 0) << second.output;
    std::vector<std::string> keys = ReportKeys(server.Requests());
    keys.erase(keys.begin(), keys.begin() + static_cast<long>(trickled.size()));
    // The first run's score, kept, then the second run's own.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NE(keys[0], keys[1]);
    if (!trickled.empty()) {
        EXPECT_EQ(keys[0], trickled[0]);
    }
}
