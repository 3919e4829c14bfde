#pragma once
#include "backends/desktop/FingerIds.h"
#include "backends/desktop/FramePacer.h"
#include "backends/web/WebTextField.h"
#include "engine/Backend.h"
#include "engine/Input.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GlScreen;
class OpenAlAudio;

// The browser page: a WebGL 2 canvas drawn by the shared GL renderer, Web Audio through the
// browser's OpenAL, keys, mouse and touches from the page's events. The browser paces frames,
// so Present only hands the frame over.
class WebBackend : public Backend {
  public:
    // Null, with a one-line reason, when the page gives no WebGL 2 context or the font fails.
    static std::unique_ptr<WebBackend> Create(const std::string& canvas, const std::string& fontPath,
                                              std::string& error);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    ScreenSize Screen() const override { return size; }
    bool PollEvents(Input& input) override;
    double FrameDelta() override { return pacer.Delta(); }
    double Seconds() const override { return FramePacer::Now(); }
    AudioDevice& Audio() override;
    bool CanQuit() const override { return false; }
    bool HasWindowModes() const override { return false; }
    bool CanVibrate() const override;
    void Vibrate(int milliseconds) override;

    void BeginRender() override;
    void DrawCamera(World& world, Camera& camera) override;
    void DrawGui(const std::vector<GuiCall>& calls) override;
    void EndRender() override;
    void Present(int targetFrameRate) override;

    bool HasPixels() const override { return true; }
    Image RenderCameraToImage(World& world, Camera& camera) override;
    Image ReadScreen(Rect rect) override;
    bool CaptureScreenshot(const std::filesystem::path& path, int scale, std::string& error) override;
    void SetSmoothEdges(SmoothEdgesMode mode) override;
    void BeginTextEntry(Rect area, const std::string& text) override;
    void EndTextEntry() override;
    // While the page's text box is shown, keys other than Return and Escape are the box's.
    bool IsTypingText() const { return textField.IsShown(); }

    // Page events, kept until the next frame's PollEvents. Points are CSS pixels from the top-left.
    void OnResize();
    void OnKey(Button key, bool down);
    void OnPointerDown(int64_t finger, double x, double y);
    void OnPointerMove(int64_t finger, double x, double y);
    void OnPointerUp(int64_t finger);
    void OnFocusLost();

    // The mouse, as opposed to a finger.
    static constexpr int64_t Mouse = -1;

  private:
    WebBackend() = default;
    struct Event {
        enum class Kind { KeyDown, KeyUp, Down, Move, Up, FocusLost } kind;
        Button key = Button::None;
        int64_t finger = 0;
        Vec2 point{0, 0};
    };
    Vec2 PixelPoint(double x, double y) const;
    void Apply(const Event& event, Input& input);

    std::string canvas;
    intptr_t context = 0;
    ScreenSize size;
    Vec2 pixelsPerCssPixel{1, 1};
    std::unique_ptr<GlScreen> screen; // GL objects; freed before the context
    std::unique_ptr<OpenAlAudio> audio;
    FingerIds fingers;
    FramePacer pacer;
    std::optional<double> lastPresented; // seconds on the pacer's clock
    std::vector<Event> pending;
    bool mouseHeld = false;
    WebTextField textField;
};
