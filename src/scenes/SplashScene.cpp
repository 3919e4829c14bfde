#include "platform/World.h"
#include "scenes/Scenes.h"
#include "shell/DontDestroy.h"
#include "shell/LoadStartScene.h"
#include "shell/SetFrameRate.h"

void BuildSplashScene(World& world) {
    GameObject& app = world.Create("App");
    app.Add<SetFrameRate>();
    app.Add<DontDestroy>();

    GameObject& camera = world.Create("Splash Camera");
    camera.SetTag("MainCamera");
    auto& view = camera.Add<Camera>();
    view.backgroundColor = colors::Black;

    world.Create("Splash").Add<LoadStartScene>();
}
