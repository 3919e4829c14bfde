#include "shell/TransparentBackgroundScreenshotRecorder.h"

#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/World.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {
void CopyCameraSettings(const Camera& from, Camera& to) {
    to.clearMode = from.clearMode;
    to.backgroundColor = from.backgroundColor;
    to.cullingMask = from.cullingMask;
    to.depth = from.depth;
    to.fieldOfView = from.fieldOfView;
    to.keepWidthOfAspect = from.keepWidthOfAspect;
    to.addedHeightAbove = from.addedHeightAbove;
    to.nearClip = from.nearClip;
    to.farClip = from.farClip;
    to.GetTransform().SetPosition(from.GetTransform().Position());
    to.GetTransform().SetRotation(from.GetTransform().Rotation());
}

// The screen rectangle from (0, 0), as much of it as both images hold.
void CopyScreenRect(const Image& from, Image& into) {
    for (int y = 0; y < std::min(from.Height(), into.Height()); ++y)
        for (int x = 0; x < std::min(from.Width(), into.Width()); ++x)
            into.SetPixel(x, y, from.GetPixel(x, y));
}
} // namespace

void TransparentBackgroundScreenshotRecorder::OnCreate() {
    mainCam = Owner().Get<Camera>();
    if (!mainCam) {
        GetLog().Error("TransparentBackgroundScreenshotRecorder needs a camera on \"" + Owner().Name() +
                       "\"");
        return;
    }
    if (!GetWorld().GetBackend().HasPixels()) {
        GetLog().Warning("No frames recorded: this backend has no pixels");
        return;
    }
    recording = true;
    whiteCam = &CreateBackgroundCamera("White Background Camera", colors::White, whiteCamGameObject);
    blackCam = &CreateBackgroundCamera("Black Background Camera", colors::Black, blackCamGameObject);
    ChooseFolder();
    ScreenSize screen = GetWorld().Screen();
    screenWidth = screen.width;
    screenHeight = screen.height;
    textureBlack = Image(screenWidth, screenHeight);
    textureWhite = Image(screenWidth, screenHeight);
    textureTransparentBackground = Image(screenWidth, screenHeight);
    // Left as it is when the recording ends.
    GetWorld().GetClock().SetCaptureFrameRate(frameRate);
}

Camera& TransparentBackgroundScreenshotRecorder::CreateBackgroundCamera(const char* name, Color background,
                                                                        GameObject*& holder) {
    holder = &GetWorld().Create(name);
    Camera& camera = holder->Add<Camera>();
    CopyCameraSettings(*mainCam, camera);
    camera.backgroundColor = background;
    // A child from now on, so it moves with the main camera.
    holder->GetTransform().SetParent(&GetTransform(), true);
    return camera;
}

// The base name, else the base name numbered from 1: a new folder for every run.
void TransparentBackgroundScreenshotRecorder::ChooseFolder() {
    folderName = folderBaseName;
    std::error_code failure;
    for (int n = 1; std::filesystem::exists(folderName, failure); ++n)
        folderName = folderBaseName + std::to_string(n);
    std::filesystem::create_directories(folderName, failure);
    if (failure)
        GetLog().Error("Cannot make the folder " + folderName + ": " + failure.message());
}

void TransparentBackgroundScreenshotRecorder::OnAfterFrame() {
    if (!recording)
        return;
    if (done) {
        // Inside the authoring tool this would also pause the game; a run has nothing to pause.
        GetLog().Info("Complete! " + std::to_string(videoFrame) +
                      " videoframes rendered. File names are 0 indexed)");
        return;
    }
    StartSequence(CaptureFrame());
}

Sequence TransparentBackgroundScreenshotRecorder::CaptureFrame() {
    co_await EndOfFrame{};
    if (videoFrame < framesToCapture) {
        RenderInto(*blackCam, textureBlack);
        RenderInto(*whiteCam, textureWhite);
        ComposeTransparentBackground(textureWhite, textureBlack, textureTransparentBackground);
        SaveFrame();
        ++videoFrame;
        GetLog().Info("Rendered frame " + std::to_string(videoFrame));
    } else {
        done = true;
    }
}

void TransparentBackgroundScreenshotRecorder::RenderInto(Camera& camera, Image& into) {
    camera.SetEnabled(true);
    CopyScreenRect(camera.RenderToImage(), into);
    camera.SetEnabled(false);
}

void TransparentBackgroundScreenshotRecorder::SaveFrame() {
    std::string file = RecordedFrameFile(folderName, videoFrame);
    std::string error;
    if (!textureTransparentBackground.WritePng(file, error))
        GetLog().Error("Frame " + file + " not written: " + error);
}

void ComposeTransparentBackground(const Image& overWhite, const Image& overBlack, Image& into) {
    for (int y = 0; y < into.Height(); ++y)
        for (int x = 0; x < into.Width(); ++x) {
            Color black = overBlack.GetPixel(x, y);
            float alpha = 1 - (overWhite.GetPixel(x, y).r - black.r);
            if (alpha == 0)
                into.SetPixel(x, y, colors::Clear);
            else
                into.SetPixel(x, y, {black.r / alpha, black.g / alpha, black.b / alpha, alpha});
        }
}

std::string RecordedFrameFile(const std::string& folder, int frame) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", frame);
    return folder + "/" + number + " shot.png";
}
