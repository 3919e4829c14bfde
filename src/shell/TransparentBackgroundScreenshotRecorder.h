#pragma once
#include "engine/Behaviour.h"
#include "engine/Image.h"

#include <string>

class Camera;

// On a camera: saves `framesToCapture` frames as PNG images whose background is transparent, at
// `frameRate` frames per second of game time, into a new folder each run. Every frame is drawn
// twice more, over white and over black; where the two differ the background shows through.
class TransparentBackgroundScreenshotRecorder : public Behaviour {
  public:
    std::string folderBaseName = "Screenshots";
    int frameRate = 24;
    int framesToCapture = 24;

  private:
    void OnCreate() override;
    void OnAfterFrame() override;
    Sequence CaptureFrame();

    Camera& CreateBackgroundCamera(const char* name, Color background, GameObject*& holder);
    void ChooseFolder();
    void RenderInto(Camera& camera, Image& into);
    void SaveFrame();

    std::string folderName;
    GameObject* whiteCamGameObject = nullptr;
    GameObject* blackCamGameObject = nullptr;
    Camera* whiteCam = nullptr;
    Camera* blackCam = nullptr;
    Camera* mainCam = nullptr;
    int videoFrame = 0;
    bool done = false;
    int screenWidth = 0;
    int screenHeight = 0;
    Image textureBlack;
    Image textureWhite;
    Image textureTransparentBackground;
    bool recording = false; // false without a camera or without pixels: nothing is recorded
};

// The frame seen over white and over black, with the background made transparent: the red
// channels decide the cover, alpha = 1 - (white - black), and the colour over black is divided
// by it; a pixel with alpha exactly 0 is (0, 0, 0, 0).
void ComposeTransparentBackground(const Image& overWhite, const Image& overBlack, Image& into);

// "<folder>/<frame, at least four digits> shot.png".
std::string RecordedFrameFile(const std::string& folder, int frame);
