#pragma once
#include "backends/desktop/FingerIds.h"
#include "backends/desktop/FramePacer.h"
#include "backends/desktop/Gamepads.h"
#include "engine/Backend.h"
#include "engine/Options.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class Backend;
class OpenAlAudio;
class SdlWindow;
class GlScreen;
union SDL_Event;

// Makes the desktop backend: null, with a one-line reason, without a display, the GUI font or
// OpenGL 3.3 core.
std::unique_ptr<Backend> CreateDesktopBackend(const Options& options, std::string& error);

// A real window: SDL2 events, OpenGL 3.3 core drawing (GlScreen), FreeType text, OpenAL sound.
class DesktopBackend : public Backend {
  public:
    static std::unique_ptr<DesktopBackend> Create(const Options& options, const std::string& fontPath,
                                                  std::string& error);
    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    // Frames go straight into the window's framebuffer (see GlScreen); the screen can then be read
    // only until the frame's swap. False where the window's framebuffer does not allow it.
    bool DrawStraightToWindow();
    bool DrawsStraightToWindow() const;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    ScreenSize Screen() const override;
    bool PollEvents(Input& input) override;
    double FrameDelta() override;
    double Seconds() const override { return FramePacer::Now(); }
    AudioDevice& Audio() override;
    bool SkipsIdleFrames() const override { return !unpaced; }
    bool IsHidden() const override;
    bool EventsArrived() const override { return eventsArrived; }
    void WaitForEvents(double seconds) override;
    void ShowPointer(bool shown) override;

    void BeginRender() override;
    void DrawCamera(World& world, Camera& camera) override;
    void DrawGui(const std::vector<GuiCall>& calls) override;
    uint64_t DrawCalls() const override;
    void EndRender() override;
    void Present(int targetFrameRate) override;

    bool HasPixels() const override { return true; }
    Image RenderCameraToImage(World& world, Camera& camera) override;
    Image ReadScreen(Rect rect) override;
    bool CaptureScreenshot(const std::filesystem::path& path, int scale, std::string& error) override;

    bool IsFullscreen() const override;
    void SetFullscreen(bool value) override;
    void SetDisplay(const DisplayMode& mode) override;
    int DisplayCount() const override;
    std::vector<Resolution> Resolutions(int display) const override;
    ScreenSize WindowSize() const override;
    void ResizeWindow(ScreenSize size) override;
    void ToggleFullscreen();
    void SetSmoothEdges(SmoothEdgesMode mode) override;
    int SceneSamplesDrawn() const;
    float SceneScale() const;
    // GPU copies currently held (meshes, textures), for checks that they are freed.
    size_t CachedMeshCount() const;
    size_t CachedTextureCount() const;
    size_t GamepadCount() const { return gamepads->Count(); }

    // Game time of a frame when unpaced (--demo), whatever the frame took.
    static constexpr double UnpacedFrameStep = 1.0 / 60;

  private:
    DesktopBackend() = default;
    void HandleEvent(const SDL_Event& event, Input& input);
    void HandleKey(const SDL_Event& event, Input& input);
    void HandlePointer(const SDL_Event& event, Input& input);
    Vec2 MousePoint(int x, int y) const;
    Vec2 FingerPoint(float x, float y) const;

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlScreen> screen; // GL objects; freed before the context
    std::unique_ptr<OpenAlAudio> audio;
    std::unique_ptr<Gamepads> gamepads;
    FingerIds fingers;
    FramePacer pacer;
    std::optional<double> renderBegan; // this frame's, on the pacer's clock
    WindowMode lastFullscreen = WindowMode::Borderless;
    bool unpaced = false;
    bool quitRequested = false;
    bool mouseHeld = false;
    bool enterSwallowed = false;
    bool eventsArrived = false;
};
