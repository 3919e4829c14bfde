// A game played in a window, at its real and uneven frame times, played again headless; and a
// replay watched in a window.
#include "app/Replay.h"
#include "support/Run.h"

#include <gtest/gtest.h>

#include <set>

namespace {
const std::string NoLeakCheck = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0";
} // namespace

TEST(WindowReplays, AGameAtRealFrameTimesPlaysAgainHeadlessAndInAWindow) {
    TempFolder folder("window-replay");
    const std::string file = folder.File("game.rpl");
    RunResult played = RunGame("--scene 2 --seed 2 --autoplay --short-games --size 640x360 --seconds 35 "
                               "--save-replay " +
                                   file + " --data-dir " + folder.File("data"),
                               NoLeakCheck);
    ASSERT_EQ(played.exitStatus, 0) << played.output;
    std::string error;
    auto replay = Replay::Load(file, error);
    ASSERT_TRUE(replay) << error;
    std::set<double> steps;
    for (const StepRun& run : replay->steps)
        steps.insert(run.step);
    EXPECT_GT(steps.size(), 1u) << "a window's frames take the time they take";
    EXPECT_EQ(replay->screen.width, 640);

    RunResult again = RunGame("--headless --replay " + file);
    EXPECT_EQ(again.exitStatus, 0) << again.output;
    EXPECT_NE(again.output.find("score " + std::to_string(replay->result.score) + ", "), std::string::npos)
        << again.output;

    // Watched: it opens on the recorded screen and plays until stopped.
    RunResult watched =
        RunGame("--replay " + file + " --seconds 2 --capture " + folder.File("watched.png"), NoLeakCheck);
    EXPECT_EQ(watched.exitStatus, 0) << watched.output;
}
