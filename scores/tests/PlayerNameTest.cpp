// The player's name on the online boards: "Player" until the player gives one, asked once, on a
// screen of its own, the first time the board opens or before the first online report, and
// changed from the board; the boards show the name as the service gives it back.
#include "ClientWorld.h"
#include "ServiceHarness.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
bool Shows(ClientWorld& client, const std::string& text) {
    client.world.Frames(1);
    auto texts = client.Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A player's name as the boards show it: the name, then the service's tag.
bool ShowsName(ClientWorld& client, const std::string& name) {
    client.world.Frames(1);
    auto texts = client.Texts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.starts_with(name + "#"); });
}

void TypeName(ClientWorld& client, const std::string& name) {
    for (int i = 0; i < 8; ++i)
        client.world.Press(KeyCode::Backspace);
    client.world.NextFrameInput([name](Input& input) { input.TypeText(name); });
    client.world.Frames(1);
    client.world.Press(KeyCode::Return);
}

std::string ShownName(InProcessService& service) {
    TestClient http(service.Port());
    auto top = http.Get(std::string("/v1/boards/") + Board)["entries"];
    return top.empty() ? "" : top[0]["name"].get<std::string>();
}
} // namespace

TEST(PlayerNames, TheFirstReportWaitsForTheNameWhichIsAskedOnce) {
    RedisServer redis;
    InProcessService service(redis.Port());
    auto folder = FreshFolder("name-report");
    {
        ClientWorld client(folder, service.Url(), ScoresHttp::RequestTime, "");
        client.world.Advance(30);
        ASSERT_EQ(client.SignIn(), true); // as "Player"
        std::optional<bool> reported;
        client.services->ReportScore(40, Board, [&](bool done) { reported = done; });
        client.Settle();
        EXPECT_TRUE(client.services->IsNameScreenShown());
        EXPECT_TRUE(Shows(client, "Your name on the online board"));
        EXPECT_TRUE(Shows(client, "Player_"));
        EXPECT_EQ(client.services->ScoresWaiting(), 1u); // not sent before the name
        TypeName(client, "Grace");
        client.Settle();
        EXPECT_FALSE(client.services->IsNameScreenShown());
        EXPECT_EQ(reported, true);
        EXPECT_EQ(ShownName(service), "Grace");
    }
    ClientWorld again(folder, service.Url(), ScoresHttp::RequestTime, "");
    again.world.Advance(30);
    ASSERT_EQ(again.SignIn(), true);
    EXPECT_EQ(again.Report(50), true); // no screen the second time
    EXPECT_FALSE(again.services->IsNameScreenShown());
    std::filesystem::remove_all(folder);
}

// The run ended on the name screen with its score unsent, and no name given: the next run signs in
// by itself if it must, as "Player", and sends the score without asking.
TEST(PlayerNames, AScoreLeftOnTheNameScreenIsSentByTheNextRun) {
    RedisServer redis;
    InProcessService service(redis.Port());
    auto folder = FreshFolder("name-left");
    {
        ClientWorld client(folder, service.Url(), ScoresHttp::RequestTime, "");
        client.world.Advance(30); // a game long enough for its score
        client.services->ReportScore(40, Board, nullptr);
        EXPECT_TRUE(client.services->IsNameScreenShown());
    }
    ClientWorld again(folder, service.Url(), ScoresHttp::RequestTime, "");
    again.Settle();
    EXPECT_EQ(again.services->ScoresWaiting(), 0u);
    TestClient http(service.Port());
    auto top = http.Get(std::string("/v1/boards/") + Board)["entries"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["score"], 40);
    EXPECT_EQ(top[0]["name"], "Player");
    std::filesystem::remove_all(folder);
}

TEST(PlayerNames, TheBoardAsksForTheNameTheFirstTimeKeepsPlayerOnEscapeAndChangesItOnReturn) {
    RedisServer redis;
    InProcessService service(redis.Port());
    auto folder = FreshFolder("name-board");
    ClientWorld client(folder, service.Url(), ScoresHttp::RequestTime, "");
    client.world.Advance(30);
    ASSERT_EQ(client.SignIn(), true);
    LeaderboardScores loaded;
    client.services->LoadOwnScore(Board, [&](const LeaderboardScores& scores) { loaded = scores; });
    client.Settle();

    client.services->ShowLeaderboard();
    client.world.Frames(1);
    ASSERT_TRUE(client.services->IsNameScreenShown());
    client.world.Press(KeyCode::Escape); // keeps "Player", and is not asked again
    client.Settle();
    EXPECT_FALSE(client.services->IsNameScreenShown());
    EXPECT_TRUE(client.services->IsLeaderboardShown());
    EXPECT_EQ(client.Report(40), true);
    client.Settle();
    EXPECT_EQ(ShownName(service), "Player");

    client.world.Press(KeyCode::Escape); // the board closes
    client.services->ShowLeaderboard();
    client.Settle();
    EXPECT_FALSE(client.services->IsNameScreenShown());
    EXPECT_TRUE(Shows(client, "Return or tap here to change your name"));
    client.world.Press(KeyCode::Return);
    client.world.Frames(1);
    ASSERT_TRUE(client.services->IsNameScreenShown());
    TypeName(client, "Lin");
    client.Settle();
    EXPECT_EQ(ShownName(service), "Lin");
    EXPECT_TRUE(client.services->IsLeaderboardShown()); // back on the board
    EXPECT_TRUE(ShowsName(client, "Lin"));
    std::filesystem::remove_all(folder);
}
