/*
 * Plays one whole game in a test world, by the plan's bot or by its callbacks, and reports how it
 * went. The loop steps a frame at a time until the game is over, the time limit is reached or
 * enough gates are cleared. After each frame it watches the gates' tags to measure the longest
 * time without a newly armed one.
 */
#include "support/GamePlay.h"

#include "support/TestWorld.h"

#include "craft/ControlScript.h"
#include "rules/ScoringScript.h"
#include "scenes/Scenes.h"
#include "shell/AutoplayBot.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {
// Notices a gate going from fresh to armed between two frames.
class ArmingWatch {
  public:
    bool ArmedAnyThisFrame(World& world) {
        bool armed = false;
        for (int index = 0; index < 10; ++index) {
            GameObject* gate = world.Find("Waypoint" + std::to_string(index));
            if (!gate)
                continue;
            // A gate seen for the first time has an empty remembered tag, so it cannot count as
            // armed in that frame.
            std::string& last = tags[index];
            armed |= last == "Waypoint" && gate->Tag() == "Checkpoint uncleared";
            last = gate->Tag();
        }
        return armed;
    }

  private:
    std::map<int, std::string> tags;
};
} // namespace

PlayedGame PlayGame(const GamePlan& plan) {
    // These fields outlive a world, so an earlier game would leave its values, GameOver among
    // them, to this one.
    ResetGameWideFields();
    TestWorld world;
    World& engine = world.Engine();
    engine.GetRandom().Seed(plan.seed);
    AddScenes(engine, SceneSettings{.keyboardControl = !plan.touch, .options = {}});
    if (plan.autoplay) {
        // The feed holds a share of the bot, which keeps it alive after this block ends.
        auto bot = std::make_shared<AutoplayBot>(plan.seed, plan.touch);
        engine.AddInputFeed([bot](World& w, Input& input) { bot->Feed(w, input); });
    }
    engine.LoadScene(scene::Game);

    PlayedGame game;
    ArmingWatch watch;
    double lastArmed = 0;
    auto stopped = [&] {
        return ScoringScript::GameOver || world.Now() >= plan.timeLimit ||
               (plan.stopAtCleared > 0 && ScoringScript::ClearedWaypoints >= plan.stopAtCleared);
    };
    while (!stopped()) {
        if (plan.beforeEachFrame)
            plan.beforeEachFrame(engine);
        world.Frames(1);
        // Until the game has started the mark moves along with the clock, so the wait before the
        // start is not counted.
        if (watch.ArmedAnyThisFrame(engine) || !ControlScript::Started)
            lastArmed = world.Now();
        game.longestUnarmed = std::max(game.longestUnarmed, world.Now() - lastArmed);
    }
    if (plan.afterTheGame)
        plan.afterTheGame(engine);
    game.ended = ScoringScript::GameOver;
    game.cleared = ScoringScript::ClearedWaypoints;
    return game;
}
