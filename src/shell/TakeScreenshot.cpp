#include "shell/TakeScreenshot.h"

#include "shell/CaptureScreenshot.h"

void TakeScreenshot::OnStart() {
    WriteScreenshot(GetWorld(), File, 4);
}
