#include "shell/Game.h"

#include "platform/CommandLine.h"
#include "platform/LocalGameServices.h"
#include "platform/OfflineAdvertising.h"
#include "platform/World.h"
#include "scenes/Scenes.h"
#include "shell/AutoplayBot.h"
#include "shell/GameTrace.h"

#include <memory>

void InstallGame(World& world, const Options& options) {
    AddScenes(world, SceneSettings{.keyboardControl = !options.touch, .options = options});
    world.SetTraceHooks(GameTraceHooks(world));
    world.SetGameServices(MakeLocalGameServices(world));
    world.SetAdvertising(MakeOfflineAdvertising(world));
    if (options.autoplay) {
        auto bot = std::make_shared<AutoplayBot>(options.seed.value_or(1), options.touch);
        world.AddInputFeed([bot](World& w, Input& input) { bot->Feed(w, input); });
    }
}
