#include "platform/World.h"
#include "scenes/Scenes.h"

void BuildTitleScene(World& world) {
    GameObject& camera = world.Create("Title Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0, 0, -30});
    auto& view = camera.Add<Camera>();
    view.backgroundColor = colors::Red;
}
