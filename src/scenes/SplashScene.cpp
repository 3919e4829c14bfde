#include "platform/World.h"
#include "scenes/Scenes.h"
#include "scenes/ScreenArt.h"
#include "screens/SplashCard.h"
#include "shell/LoadStartScene.h"

void BuildSplashScene(World& world) {
    EnsureAppObject(world);

    GameObject& camera = world.Create("Splash Camera");
    camera.SetTag("MainCamera");
    auto& view = camera.Add<Camera>();
    view.backgroundColor = colors::Black;

    GameObject& splash = world.Create("Splash");
    splash.Add<LoadStartScene>();
    splash.Add<SplashCard>().MySkin = screenart::Skin();
}
