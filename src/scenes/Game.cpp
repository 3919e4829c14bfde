#include "scenes/Game.h"

#include "scenes/Scenes.h"

#include "clients/LocalGameServices.h"
#include "clients/OfflineAdvertising.h"
#include "engine/Options.h"
#include "engine/World.h"
#include "shell/AutoplayBot.h"
#include "shell/DemoDirector.h"
#include "shell/GameReplays.h"
#include "shell/GameTrace.h"
#include "shell/PlayerSettings.h"
#include "vocabulary/DailyCourse.h"

#include <memory>

namespace {
// A short game's bot (the demo's, or --short-games) slips early and often, so that its game ends.
constexpr int ShortGameWarmUpGates = 5;
constexpr float ShortGameLapseChance = 0.45f;
} // namespace

void InstallGame(World& world, const Options& options) {
    PlayerSettings::RememberWindow =
        !options.headless && !options.sizeGiven && !options.fullscreen && options.demoDir.empty();
    AddScenes(world, SceneSettings{.keyboardControl = !options.touch, .options = options});
    world.SetTraceHooks(GameTraceHooks(world));
    world.SetReplayRules(GameReplayRules(!options.touch));
    // --daily: the day's course, from the first game on when the run opens on the game scene.
    game::OfferedDailyCourseDay = options.daily;
    game::DailyCourseDay = options.daily;
    world.SetLoadSeeder([](int buildIndex) -> std::optional<uint64_t> {
        if (buildIndex != scene::Game || !game::DailyCourseDay)
            return std::nullopt;
        return DailySeed(*game::DailyCourseDay);
    });
    world.SetGameServices(MakeLocalGameServices(world));
    world.SetAdvertising(MakeOfflineAdvertising(world));
    const bool demo = !options.demoDir.empty();
    if (options.autoplay || demo) {
        auto bot = std::make_shared<AutoplayBot>(options.seed.value_or(1), options.touch);
        if (demo || options.shortGames) {
            bot->warmUpGates = ShortGameWarmUpGates;
            bot->lapseChance = ShortGameLapseChance;
        }
        // A demo is one short game, with its game over in it.
        bot->playAgain = !demo;
        world.AddInputFeed([bot](World& w, Input& input) { bot->Feed(w, input); });
    }
    if (demo)
        AddDemoDirector(world, options.demoDir);
}
