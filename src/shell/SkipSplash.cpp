#include "shell/SkipSplash.h"

#include "platform/Input.h"
#include "platform/World.h"

void SkipSplash::OnFrame() {
    if (GetInput().AnyPressed())
        GetWorld().LoadScene(TitleScene);
}
