// The bot plays whole games of the real game scene, headless: well enough that no game ends
// early, badly enough that games end. A game that runs into the time limit is a failure.
#include "support/GamePlay.h"
#include "support/TestWorld.h"

#include "course/PlayerSphereScript.h"
#include "rules/ScoringScript.h"
#include "scenes/Scenes.h"
#include "services/ShowAds.h"
#include "shell/AutoplayBot.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr double LongestUnarmedPlay = 10; // game seconds

void ExpectEndedAndArmedThroughout(const PlayedGame& game) {
    EXPECT_TRUE(game.ended) << "still going at the time limit, " << game.cleared << " gates cleared";
    EXPECT_LE(game.longestUnarmed, LongestUnarmedPlay) << game.cleared << " gates cleared";
}
} // namespace

TEST(Autoplay, EveryGameEndsClearsTenGatesAndTheMedianGameBetweenThirtyAndAHundredAndFifty) {
    std::vector<int> cleared;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        PlayedGame game = PlayGame({.seed = seed});
        ExpectEndedAndArmedThroughout(game);
        if (game.ended)
            cleared.push_back(game.cleared);
    }
    ASSERT_EQ(cleared.size(), 20u);
    std::sort(cleared.begin(), cleared.end());
    RecordProperty("cleared", testing::PrintToString(cleared));
    EXPECT_GE(cleared.front(), 10) << testing::PrintToString(cleared);
    double median = (cleared[9] + cleared[10]) / 2.0;
    EXPECT_GE(median, 30) << testing::PrintToString(cleared);
    EXPECT_LE(median, 150) << testing::PrintToString(cleared);
}

TEST(Autoplay, PlaysByTouchAsWell) {
    PlayedGame game = PlayGame({.seed = 3, .touch = true});
    ExpectEndedAndArmedThroughout(game);
    EXPECT_GE(game.cleared, 10);
}

// With nobody steering and no obstacle able to hit, the course runs on through the whole level-up
// ladder: the follower must arm every gate ahead of the craft at every speed, at two lives and at
// one (where both fly a quarter faster).
void ExpectArmingThroughEveryLevelUp(int life) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        GamePlan plan{.seed = seed, .autoplay = false, .timeLimit = 400, .stopAtCleared = 120};
        plan.beforeEachFrame = [life](World&) {
            PlayerSphereScript::CanCollide = false;
            ScoringScript::Life = life;
        };
        PlayedGame game = PlayGame(plan);
        EXPECT_GE(game.cleared, 120);
        EXPECT_LE(game.longestUnarmed, LongestUnarmedPlay) << game.cleared << " gates cleared";
    }
}

TEST(Autoplay, TheFollowerKeepsArmingTheCourseThroughEveryLevelUpAtTwoLives) {
    ExpectArmingThroughEveryLevelUp(2);
}

TEST(Autoplay, TheFollowerKeepsArmingTheCourseThroughEveryLevelUpAtOneLife) {
    ExpectArmingThroughEveryLevelUp(1);
}

TEST(Autoplay, LooksAtTheTitleBeforeReturnAndPlaysAgainOnlyWhenAsked) {
    for (bool playAgain : {true, false}) {
        SCOPED_TRACE(playAgain ? "plays again" : "stays on the game-over screen");
        ResetGameWideFields();
        TestWorld world;
        World& engine = world.Engine();
        engine.GetRandom().Seed(5);
        AddScenes(engine, SceneSettings{.keyboardControl = true, .options = {}});
        auto bot = std::make_shared<AutoplayBot>(5, false);
        bot->warmUpGates = 0;
        bot->lapseChance = 1;
        bot->playAgain = playAgain;
        engine.AddInputFeed([bot](World& w, Input& input) { bot->Feed(w, input); });
        engine.LoadScene(scene::Splash);
        auto runWhile = [&](auto condition, double limit) {
            while (condition() && world.Now() < limit)
                world.Frames(1);
        };

        runWhile([&] { return engine.ActiveScene() != scene::Title; }, 30);
        const double titleAt = world.Now();
        runWhile([&] { return engine.ActiveScene() == scene::Title; }, 60);
        EXPECT_GE(world.Now() - titleAt, 1.5);
        EXPECT_LE(world.Now() - titleAt, 1.7);

        runWhile([&] { return !ScoringScript::ShowGameOverGUI; }, 300);
        ASSERT_TRUE(ScoringScript::ShowGameOverGUI) << "the game did not end";
        const int games = ShowAds::loadCount;
        world.Advance(10);
        EXPECT_EQ(ShowAds::loadCount > games, playAgain);
    }
}
