// The buzz on a phone: one for each life lost, one at each level-up, none at a game's start, and
// none once the player turned it off in the settings.
#include "support/GamePlay.h"

#include "backends/headless/HeadlessBackend.h"
#include "clients/Store.h"
#include "engine/World.h"
#include "rules/ScoringScript.h"
#include "screens/Haptics.h"
#include "vocabulary/StoredKeys.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {
struct Buzzed {
    PlayedGame game;
    std::vector<int> buzzes;
    int levelUps = 0;
    int livesLost = 0;
};

// Level-ups at 10, 20, 30, 40, 50, 75 and 100 cleared gates.
int LevelUpsAt(int cleared) {
    const int ladder[] = {10, 20, 30, 40, 50, 75, 100};
    return static_cast<int>(
        std::count_if(std::begin(ladder), std::end(ladder), [&](int n) { return cleared >= n; }));
}

Buzzed Play(bool turnedOff) {
    Buzzed result;
    HeadlessBackend* device = nullptr;
    int lastLife = 0;
    auto countLosses = [&] {
        result.livesLost += ScoringScript::Life < lastLife;
        lastLife = ScoringScript::Life;
    };
    GamePlan plan{.seed = 3};
    plan.beforeEachFrame = [&](World& world) {
        countLosses();
        if (device)
            return;
        device = &dynamic_cast<HeadlessBackend&>(world.GetBackend());
        device->SetCanVibrate(true);
        world.GetStore().SetInt(stored::VibrationOff, turnedOff ? 1 : 0);
    };
    plan.afterTheGame = [&](World&) {
        countLosses();
        result.buzzes = device->Vibrations();
    };
    result.game = PlayGame(plan);
    result.levelUps = LevelUpsAt(result.game.cleared);
    return result;
}
} // namespace

TEST(Haptics, ALostLifeAndALevelUpBuzzUnlessTurnedOff) {
    Buzzed on = Play(false);
    ASSERT_TRUE(on.game.ended);
    ASSERT_GE(on.levelUps, 1) << "the game cleared " << on.game.cleared << " gates";
    // Both lives are gone at the end; a pickup may have given one back to lose again.
    long lost = std::count(on.buzzes.begin(), on.buzzes.end(), Haptics::LifeLostMilliseconds);
    EXPECT_GE(on.livesLost, 2);
    EXPECT_EQ(lost, on.livesLost);
    EXPECT_EQ(std::count(on.buzzes.begin(), on.buzzes.end(), Haptics::LevelUpMilliseconds), on.levelUps);
    EXPECT_EQ(lost + on.levelUps, static_cast<long>(on.buzzes.size()));

    Buzzed off = Play(true);
    ASSERT_TRUE(off.game.ended);
    EXPECT_EQ(off.game.cleared, on.game.cleared) << "the setting changes nothing of the game";
    EXPECT_TRUE(off.buzzes.empty());
}
