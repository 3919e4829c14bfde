#include "scenes/Scenes.h"

#include "platform/World.h"

void AddScenes(World& world, const SceneSettings& settings) {
    world.AddScene(scene::Splash, BuildSplashScene);
    world.AddScene(scene::Title, BuildTitleScene);
    world.AddScene(scene::Game, [settings](World& w) { BuildGameScene(w, settings); });
}
