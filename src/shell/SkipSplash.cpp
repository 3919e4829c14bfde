#include "shell/SkipSplash.h"

#include "engine/Input.h"
#include "engine/World.h"

void SkipSplash::OnFrame() {
    if (GetInput().AnyPressed())
        GetWorld().LoadScene(TitleScene);
}
