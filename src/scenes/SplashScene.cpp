/*
 * Sets up the opening screen as two objects: a camera with a gradient backdrop, and one object
 * that carries all the splash behaviours.
 */
#include "engine/World.h"
#include "looks/GradientBackground.h"
#include "scenes/Scenes.h"
#include "scenes/ScreenArt.h"
#include "screens/PhotosensitivityNotice.h"
#include "screens/SplashCard.h"
#include "shell/LoadStartScene.h"
#include "shell/SkipSplash.h"
#include "vocabulary/Tags.h"

void BuildSplashScene(World& world) {
    EnsureAppObject(world);

    GameObject& camera = world.Create("Splash Camera");
    camera.SetTag(tag::MainCamera);
    camera.Add<Camera>().backgroundColor = colors::Black;
    auto& backdrop = camera.Add<GradientBackground>();
    // Red alone at 0.45 gives a dark red, which the gradient takes down to the camera's own black.
    backdrop.topColor = Color{0.45f, 0, 0, 1};
    backdrop.bottomColor = colors::Black;

    GameObject& splash = world.Create("Splash");
    splash.Add<LoadStartScene>();
    splash.Add<SplashCard>().MySkin = screenart::Skin();
    splash.Add<SkipSplash>();
    splash.Add<PhotosensitivityNotice>();
}
