/*
 * Registers the scenes' build functions by name and ensures that one app object, which survives
 * scene loads, exists.
 */
#include "scenes/Scenes.h"
#include "services/AdsSettings.h"
#include "vocabulary/Scenes.h"

#include "engine/World.h"
#include "services/GooglePlayLogin.h"
#include "services/InitializeAdsScript.h"
#include "shell/DontDestroy.h"
#include "shell/FpsCounter.h"
#include "shell/PlayerSettings.h"
#include "shell/SetFrameRate.h"

void AddScenes(World& world, const SceneSettings& settings) {
    world.AddScene(scene::Splash, BuildSplashScene);
    world.AddScene(scene::Title, BuildTitleScene);
    // Copies the settings into the function, since it runs at each load, when the caller's
    // reference may be gone.
    world.AddScene(scene::Game, [settings](World& w) { BuildGameScene(w, settings); });
    world.AddScene(scene::Icon, BuildIconScene);
}

void EnsureAppObject(World& world) {
    // Both tests are needed: a same-named object that dies with its scene wouldn't do.
    for (GameObject* object : world.Objects())
        if (object->SurvivesSceneLoads() && object->Name() == "App")
            return;
    GameObject& app = world.Create("App");
    app.Add<DontDestroy>();
    app.Add<SetFrameRate>();
    app.Add<GooglePlayLogin>();
    app.Add<InitializeAdsScript>().testMode = AdsTestMode;
    app.Add<PlayerSettings>();
    app.Add<FpsCounter>();
}
