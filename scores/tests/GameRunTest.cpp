// The game binary with a score service, run after run as a player runs it: the service chosen
// once stays chosen, and a service that trickles its answers holds neither the game nor its exit.
#include "FakeServer.h"
#include "ServiceHarness.h"
#include "support/Run.h"

#include <chrono>
#include <gtest/gtest.h>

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
} // namespace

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
    EXPECT_EQ(redis.Run({"HGET", "player:" + top[0]["player"].get<std::string>(), "reports"}).Integer(), 2);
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
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 20s) << "the game's exit waited on the network";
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
