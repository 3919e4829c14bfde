#include "shell/LoadStartScene.h"

#include "engine/World.h"

Sequence LoadStartScene::Splash() {
    if (GetWorld().ActiveScene() != SplashScene)
        co_return;
    co_await Wait{SplashSeconds};
    GetWorld().LoadScene(TitleScene);
}
