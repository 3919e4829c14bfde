/*
 * Waits out the splash and then loads the title; in another scene the sequence ends at once.
 */
#include "shell/LoadStartScene.h"
#include "vocabulary/Scenes.h"

#include "engine/World.h"

Sequence LoadStartScene::Splash() {
    if (GetWorld().ActiveScene() != scene::Splash)
        co_return;
    co_await Wait{SplashSeconds};
    GetWorld().LoadScene(scene::Title);
}
