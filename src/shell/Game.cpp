/*
 * Wires the game into a world according to the command-line options: scenes, trace, game services
 * and advertising in every run, the bot and the demo director on request.
 */
#include "shell/Game.h"

#include "platform/CommandLine.h"
#include "platform/LocalGameServices.h"
#include "platform/OfflineAdvertising.h"
#include "platform/World.h"
#include "scenes/Scenes.h"
#include "shell/AutoplayBot.h"
#include "shell/DemoDirector.h"
#include "shell/GameTrace.h"
#include "shell/PlayerSettings.h"

#include <memory>

namespace {
constexpr int DemoBotWarmUpGates = 5;
constexpr float DemoBotLapseChance = 0.45f;
} // namespace

void InstallGame(World& world, const Options& options) {
    // The window's size is restored and remembered only where the options leave it to the player;
    // a headless, sized, fullscreen or demo run must not overwrite it.
    PlayerSettings::RememberWindow =
        !options.headless && !options.sizeGiven && !options.fullscreen && options.demoDir.empty();
    AddScenes(world, SceneSettings{.keyboardControl = !options.touch, .options = options});
    world.SetTraceHooks(GameTraceHooks(world));
    world.SetGameServices(MakeLocalGameServices(world));
    world.SetAdvertising(MakeOfflineAdvertising(world));
    const bool demo = !options.demoDir.empty();
    if (options.autoplay || demo) {
        // Without a given seed the bot takes 1, so its random numbers start alike in each such
        // run.
        auto bot = std::make_shared<AutoplayBot>(options.seed.value_or(1), options.touch);
        if (demo) {
            // A demo is one short game: its bot slips early and often, so that the game over is in it.
            bot->warmUpGates = DemoBotWarmUpGates;
            bot->lapseChance = DemoBotLapseChance;
            bot->playAgain = false;
        }
        // The callback's shared pointer keeps the bot alive after this function returns.
        world.AddInputFeed([bot](World& w, Input& input) { bot->Feed(w, input); });
    }
    if (demo)
        AddDemoDirector(world, options.demoDir);
}
