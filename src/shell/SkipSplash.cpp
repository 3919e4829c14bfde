#include "shell/SkipSplash.h"
#include "vocabulary/Scenes.h"

#include "engine/Input.h"
#include "engine/World.h"

void SkipSplash::OnFrame() {
    if (GetInput().AnyPressed())
        GetWorld().LoadScene(scene::Title);
}
