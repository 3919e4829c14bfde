#include "shell/Game.h"

#include "platform/CommandLine.h"
#include "platform/World.h"
#include "scenes/Scenes.h"
#include "shell/GameTrace.h"

void InstallGame(World& world, const Options& options) {
    AddScenes(world, SceneSettings{.keyboardControl = !options.touch});
    world.SetTraceHooks(GameTraceHooks());
}
