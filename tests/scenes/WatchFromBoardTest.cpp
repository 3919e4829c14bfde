// A replay watched from the board: played in a world of its own over the run's window, as
// recorded, then the game's title with the board open.
#include "app/ReplayWatch.h"
#include "clients/LocalGameServices.h"
#include "scenes/Game.h"
#include "support/TestWorld.h"
#include "vocabulary/Scenes.h"

#include <gtest/gtest.h>

namespace {
// Loads a recording by name from the test replay directory. A load that fails is thrown with the
// loader's own message, so the test stops there and never dereferences an empty result.
Replay Fixture(const std::string& name) {
    std::string error;
    auto replay = Replay::Load(std::string(KELPIRA_TEST_REPLAYS) + "/" + name + ".rpl", error);
    if (!replay)
        throw std::runtime_error(error);
    return *replay;
}
} // namespace

TEST(WatchFromBoard, AKeptGamePlaysAsRecordedThenTheTitleShowsTheBoardAgain) {
    ResetGameWideFields();
    TestWorld run;
    InstallGame(run.Engine(), Options{});
    run.Engine().LoadScene(scene::Game);
    run.Frames(3);

    for (const char* name : {"short-game", "touch-game"}) {
        ReplayWatch watch(Fixture(name), run.Backend(), InstallGame, Options{});
        ASSERT_EQ(watch.Mismatch(), "");
        size_t frames = 0;
        // The cap of a million frames makes a game that never ends fail the check below instead of
        // hanging the test run.
        while (watch.Step() && frames < 1'000'000)
            ++frames;
        ASSERT_TRUE(watch.Player().Played()) << name << ": the watched game did not end";
        EXPECT_TRUE(watch.Player().Reproduced()) << name;
    }

    // The hook is called by hand on the run's own engine, and two frames pass before the title and
    // its board are checked.
    run.Engine().GetReplayRules().afterWatching(run.Engine());
    run.Frames(2);
    EXPECT_EQ(run.Engine().ActiveScene(), scene::Title);
    auto* services = dynamic_cast<LocalGameServices*>(run.Engine().GameServices());
    ASSERT_TRUE(services);
    EXPECT_TRUE(services->IsLeaderboardShown());
}

TEST(WatchFromBoard, AReplayOfAnotherBuildIsNotPlayed) {
    ResetGameWideFields();
    TestWorld run;
    Replay web = Fixture("short-game");
    // The build tag is the one difference from a recording that the test above plays to its end,
    // so the refusal must come from the tag.
    web.build = "web-1";
    ReplayWatch watch(web, run.Backend(), InstallGame, Options{});
    EXPECT_NE(watch.Mismatch().find("web-1"), std::string::npos);
    EXPECT_FALSE(watch.Step());
    EXPECT_FALSE(watch.Player().Played());
}
