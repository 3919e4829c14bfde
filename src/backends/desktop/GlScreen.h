#pragma once
#include "engine/Backend.h"
#include "engine/FrameGovernor.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DesktopGraphics;

// A frame drawn with the GL renderer, shared by the desktop and browser backends: the scene and
// the GUI go into an offscreen framebuffer first, so the last frame can be read back after it
// was presented, and a screenshot frame is drawn at an integer scale. The cameras draw into a
// multisampled framebuffer where the driver offers 4x, resolved before the GUI goes on top; a
// screenshot drawn larger than the window is smooth enough without it. Under the frame governor
// the cameras may draw into a smaller target instead, scaled up under the GUI, which stays sharp.
class GlScreen {
  public:
    explicit GlScreen(FrameGovernor::Measure measure);
    ~GlScreen();
    GlScreen(const GlScreen&) = delete;
    GlScreen& operator=(const GlScreen&) = delete;

    // Needs the GL context current; false, with the reason, when the font or a program fails.
    bool Init(const std::string& fontPath, ScreenSize size, std::string& error);

    void BeginFrame(ScreenSize size);
    void DrawCamera(World& world, Camera& camera);
    void DrawGui(const std::vector<GuiCall>& calls);
    void EndFrame();
    // Copies the frame onto the default framebuffer, unless it was drawn there.
    void Present(ScreenSize size);
    // Frames are drawn into the window's own framebuffer instead of a target of their own, which
    // saves a copy of every pixel a frame (a large share of it on a software driver); the screen
    // can then be read only until the swap. False, drawing as before, when the window's
    // framebuffer lacks the depth and stencil the scene needs or is multisampled.
    bool DrawStraightToWindow();
    bool DrawsStraightToWindow() const { return straightToWindow; }

    Image RenderCameraToImage(World& world, Camera& camera, ScreenSize size);
    Image ReadScreen(Rect rect);
    // The frame being rendered at the next EndFrame is written to the path, scaled.
    bool RequestCapture(const std::filesystem::path& path, int scale, ScreenSize size, std::string& error);

    // Takes effect from the next frame on: Off draws the cameras one sample a pixel, On with the
    // samples the driver offers, Auto as the frame governor finds the frames' time allows.
    void SetSmoothEdges(SmoothEdgesMode mode);
    // A frame's cost as the backend measures it, ending now (seconds on a steady clock), and the
    // frame rate it is held to.
    void FrameTook(double now, double seconds, int targetFrameRate);
    // The samples a pixel of a window-sized frame's 3D scene, and its share of the frame's size.
    int SceneSamplesDrawn() const { return governor.Quality().samples > 1 ? sceneSamples : 1; }
    float SceneScale() const { return activeCapture ? 1.0f : governor.Quality().scale; }

    size_t CachedMeshCount() const;
    size_t CachedTextureCount() const;

  private:
    struct Capture {
        std::filesystem::path path;
        int scale = 1;
    };
    class RenderTarget& Target();
    float Scale() const;
    void ChooseSceneSamples();
    bool Multisampled() const { return SceneSamplesDrawn() > 1 && Scale() == 1; }
    bool PrepareMultisampled(const class RenderTarget& like);
    class RenderTarget& SceneBase(class RenderTarget& target);
    void StartScene(const Camera* first);
    void FinishScene();
    void DrawWithoutMultisampling(const std::string& reason);
    void FinishCapture();
    void Report(const std::string& warning);

    std::unique_ptr<DesktopGraphics> graphics;
    std::optional<Capture> pendingCapture;
    std::optional<Capture> activeCapture;
    World* frameWorld = nullptr;   // the world of the frame being drawn, for its log
    RenderTarget* scene = nullptr; // where this frame's cameras draw: the base, or samples for it
    RenderTarget* base = nullptr;  // the frame target, or the smaller one scaled up into it
    bool sceneStarted = false;     // this frame's first clear is done
    bool samplesAhead = false;     // the scene's targets hold a view that the frame target lacks
    uint64_t frame = 0;
    int sceneSamples = 1; // what the driver can draw
    FrameGovernor governor;
    bool straightToWindow = false;
    bool qualityNews = false; // the governor's last change is yet to be logged
};
