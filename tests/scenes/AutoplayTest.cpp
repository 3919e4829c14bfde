// The bot plays whole games of the real game scene, headless: well enough that no game ends
// early, badly enough that games end.
#include "support/TestWorld.h"

#include "platform/CommandLine.h"
#include "rules/ScoringScript.h"
#include "scenes/Scenes.h"
#include "shell/AutoplayBot.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Gates cleared in the first game of a seeded run (or by the time limit, if it never ends).
int ClearedInFirstGame(uint64_t seed, bool touch) {
    ResetGameWideFields();
    TestWorld world;
    World& engine = world.Engine();
    engine.GetRandom().Seed(seed);
    AddScenes(engine, SceneSettings{.keyboardControl = !touch, .options = {}});
    auto bot = std::make_shared<AutoplayBot>(seed, touch);
    engine.AddInputFeed([bot](World& w, Input& input) { bot->Feed(w, input); });
    engine.LoadScene(scene::Game);
    constexpr double Limit = 600;
    while (!ScoringScript::GameOver && world.Now() < Limit)
        world.Frames(1);
    return ScoringScript::ClearedWaypoints;
}
} // namespace

TEST(Autoplay, EveryGameClearsTenGatesAndTheMedianGameBetweenThirtyAndAHundredAndFifty) {
    std::vector<int> cleared;
    for (uint64_t seed = 1; seed <= 20; ++seed)
        cleared.push_back(ClearedInFirstGame(seed, false));
    std::sort(cleared.begin(), cleared.end());
    RecordProperty("cleared", testing::PrintToString(cleared));
    EXPECT_GE(cleared.front(), 10) << testing::PrintToString(cleared);
    double median = (cleared[9] + cleared[10]) / 2.0;
    EXPECT_GE(median, 30) << testing::PrintToString(cleared);
    EXPECT_LE(median, 150) << testing::PrintToString(cleared);
}

TEST(Autoplay, PlaysByTouchAsWell) {
    EXPECT_GE(ClearedInFirstGame(3, true), 10);
}
