// The replays of the player's own games kept in the store, and the board that offers them.
#include "clients/KeptReplays.h"
#include "clients/LocalGameServices.h"
#include "clients/Store.h"
#include "support/TestWorld.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
constexpr const char* Board = "CgkI8KelpiraHighSc";

std::filesystem::path FreshFolder(const char* name) {
    auto folder =
        std::filesystem::temp_directory_path() / ("kelpira-kept-" + std::to_string(getpid()) + name);
    std::filesystem::remove_all(folder);
    return folder;
}

// A replay's bytes as a file has them: zeros among them.
std::string Game(int score) {
    return std::string("RPL\0", 4) + std::to_string(score) + std::string(3, '\0');
}
} // namespace

TEST(KeptReplays, KeepTheBestGameAndTheLastFiveAcrossRuns) {
    auto folder = FreshFolder("bounds");
    {
        TestWorld world;
        ASSERT_TRUE(world.GetStore().Open(folder, world.GetLog()));
        KeptReplays kept(world.GetStore());
        // The best is the second game, reached again later: the first to reach it is the one kept.
        const int scores[] = {30, 90, 10, 20, 90, 40, 50, 60, 70};
        for (int i = 0; i < 9; ++i)
            kept.Keep(scores[i], 1000 + i, Game(scores[i]));
    }
    TestWorld later;
    ASSERT_TRUE(later.GetStore().Open(folder, later.GetLog()));
    KeptReplays kept(later.GetStore());
    std::vector<KeptReplay> list = kept.List();
    ASSERT_EQ(list.size(), 6u);
    std::vector<int64_t> playedAt;
    for (const KeptReplay& replay : list)
        playedAt.push_back(replay.playedAt);
    EXPECT_EQ(playedAt, (std::vector<int64_t>{1008, 1007, 1006, 1005, 1004, 1001}));
    EXPECT_EQ(kept.Bytes(list.back().id), Game(90)) << "bytes kept as they were";
    EXPECT_FALSE(kept.Bytes(list.front().id + 1));
    std::filesystem::remove_all(folder);
}

TEST(KeptReplays, TheBoardOffersTheKeptGamesToWatchByKeyOrTap) {
    auto folder = FreshFolder("board");
    TestWorld world;
    ASSERT_TRUE(world.GetStore().Open(folder, world.GetLog()));
    int64_t wallClock = 5000;
    auto services = MakeLocalGameServices(world.Engine(), [&] { return wallClock; });
    world.Engine().SetGameServices(services);
    services->Activate();
    services->SignIn(nullptr);
    world.Frames(1);
    // As the game does it: a score in the game's last frame, its replay once that frame is done.
    for (int score : {40, 70, 20}) {
        services->ReportScore(score, Board, nullptr);
        services->AttachReplay(Game(score));
        world.Frames(1);
        ++wallClock;
    }
    services->ReportScore(55, Board, nullptr); // a game whose replay never came
    world.Frames(1);
    services->AttachReplay(Game(99)); // too late: that game's frame has passed
    world.Frames(1);

    services->ShowLeaderboard();
    world.Frames(1);
    auto press = [&](KeyCode key) {
        world.NextFrameInput([key](Input& input) { input.KeyDown(key); });
        world.Frames(1);
        world.NextFrameInput([key](Input& input) { input.KeyUp(key); });
        world.Frames(1);
    };
    // Rows best first: 70, 55 (nothing to watch), 40, 20, then the player's own, 70 again.
    struct Case {
        std::vector<KeyCode> keys;
        std::string watched;
    };
    for (const Case& c : std::vector<Case>{{{KeyCode::Space}, Game(70)},
                                           {{KeyCode::Down, KeyCode::Space}, Game(40)},
                                           {{KeyCode::Down, KeyCode::Space}, Game(20)},
                                           {{KeyCode::Up, KeyCode::Up, KeyCode::Space}, Game(70)}}) {
        for (KeyCode key : c.keys)
            press(key);
        EXPECT_EQ(world.Engine().TakeReplayToWatch(), c.watched);
        EXPECT_TRUE(services->IsLeaderboardShown()) << "the board waits for the watched game";
    }
    // A tap on the third row (bottom-left origin) watches it; on the row with no game, closes.
    auto tap = [&](float y) {
        world.NextFrameInput([y](Input& input) { input.TouchDown(0, {640, y}); });
        world.Frames(1);
        world.NextFrameInput([](Input& input) { input.TouchUp(0); });
        world.Frames(1);
    };
    tap(720 - 720 * (0.18f + 0.06f * 2.5f));
    EXPECT_EQ(world.Engine().TakeReplayToWatch(), Game(40));
    tap(720 - 720 * (0.18f + 0.06f * 1.5f));
    EXPECT_FALSE(world.Engine().TakeReplayToWatch());
    EXPECT_FALSE(services->IsLeaderboardShown());
    std::filesystem::remove_all(folder);
}
