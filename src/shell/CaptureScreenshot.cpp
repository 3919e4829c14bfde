/*
 * Turns a press of the space key into a numbered PNG and holds the routine that asks the backend
 * for a picture. A folder that cannot be made and a refused capture leave their reason in the same
 * string, so both end in the one warning.
 */
#include "shell/CaptureScreenshot.h"

#include "engine/Input.h"
#include "engine/World.h"

#include <string>
#include <system_error>

void CaptureScreenshot::OnFrame() {
    if (GetInput().GetKeyDown("space"))
        CaptureScreen();
}

void CaptureScreenshot::CaptureScreen() {
    int number = currentScreen++;
    WriteScreenshot(GetWorld(), std::string(Folder) + "/Screenshot" + std::to_string(number) + ".png", 4);
}

void WriteScreenshot(World& world, const std::filesystem::path& file, int scale) {
    Backend& backend = world.GetBackend();
    std::string error;
    // A backend without pixels gets no folder made for it but is still asked below, so the reason
    // in the warning is its own.
    if (backend.HasPixels() && file.has_parent_path()) {
        std::error_code failure;
        std::filesystem::create_directories(file.parent_path(), failure);
        if (failure)
            error = "cannot make the folder " + file.parent_path().string() + ": " + failure.message();
    }
    if (error.empty() && backend.CaptureScreenshot(file, scale, error))
        return;
    world.GetLog().Warning("Screenshot " + file.string() + " not written: " + error);
}
