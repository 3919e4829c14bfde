#pragma once
#include "engine/FrameGovernor.h"
#include "engine/Image.h"
#include "engine/KeyBindings.h"
#include "engine/Math.h"
#include "engine/TextMetrics.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class AudioDevice;
class Camera;
class Input;
class World;
struct GuiCall;

// How far in from each edge the screen is the game's own: a notch, rounded corners or a home bar
// cover the rest. Pixels.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
    // Pixels to a CSS pixel (a page) or to a point: what tap targets and text heights are held to.
    float pointScale = 1;
    ScreenInsets safeArea{};
    // Steered by touch: nothing tappable smaller than a finger, no text too small to read at arm's
    // length. A pointer's screen keeps its sizes as they are.
    bool touch = false;
    // What GUI sizes are taken from: the height, or in portrait the width.
    int ShorterSide() const { return width < height ? width : height; }
};

enum class WindowMode { Windowed, Borderless, Fullscreen };

struct Resolution {
    int width = 0;
    int height = 0;
    bool operator==(const Resolution&) const = default;
};

// How a window is shown: in a window, over the whole of a display at the display's own mode
// (borderless), or in a mode of its own (fullscreen, at a resolution that display offers).
struct DisplayMode {
    WindowMode window = WindowMode::Windowed;
    Resolution fullscreenSize{}; // 0 x 0: the display's own
    int display = 0;             // of DisplayCount()
    bool vsync = true;
    bool operator==(const DisplayMode&) const = default;
};

// What a run needs of its surroundings: a screen, events, drawing, sound. The desktop backend
// brings a real window; the headless one keeps time exactly and draws nothing.
class Backend {
  public:
    virtual ~Backend() = default;

    virtual ScreenSize Screen() const = 0;
    // Feeds this frame's events into the input; false when the player asked to quit.
    virtual bool PollEvents(Input& input) = 0;
    // Seconds of game time that this frame advances.
    virtual double FrameDelta() = 0;
    // Seconds on a clock that keeps real time however slow the frames (game time stops at 1/30 s
    // a frame): what a frame counter counts by. A backend without one gives its game time.
    virtual double Seconds() const { return secondsOfSteps; }
    virtual AudioDevice& Audio() = 0;
    // The font the GUI's texts are measured with, the one they are drawn in; null when unreadable.
    virtual const TextMetrics* Text() const { return TextMetrics::GuiFont(); }
    // Whether the player steers by touch (a page, or --touch): the screens then speak of taps and
    // of the screen's halves, never of keys.
    bool TouchFirst() const { return touchFirst; }
    void SetTouchFirst(bool value) { touchFirst = value; }
    // A short buzz of the device, where it has one.
    virtual bool CanVibrate() const { return false; }
    virtual void Vibrate(int /*milliseconds*/) {}
    // Whether the app can end itself: a page cannot close its tab, so quitting would only freeze it.
    virtual bool CanQuit() const { return true; }
    // A window's fullscreen state; a backend without a window keeps the wish only.
    virtual bool IsFullscreen() const { return displayWish.window != WindowMode::Windowed; }
    virtual void SetFullscreen(bool value) {
        DisplayMode mode = displayWish;
        if (!value)
            mode.window = WindowMode::Windowed;
        else if (mode.window == WindowMode::Windowed)
            mode.window = WindowMode::Borderless;
        SetDisplay(mode);
    }
    // Whether the window can be windowed, borderless or fullscreen at a chosen resolution and
    // display, with vsync switched; a page or a phone only goes fullscreen. A backend without a
    // window keeps the wish only, as a stand-in for the desktop's.
    virtual bool HasWindowModes() const { return true; }
    const DisplayMode& Display() const { return displayWish; }
    virtual void SetDisplay(const DisplayMode& mode) { displayWish = mode; }
    virtual int DisplayCount() const { return 1; }
    // Fullscreen resolutions of a display, largest first; none where the backend cannot tell.
    virtual std::vector<Resolution> Resolutions(int /*display*/) const { return {}; }
    // A window's size in its own units, for remembering it; a backend without one has the screen.
    virtual ScreenSize WindowSize() const { return Screen(); }
    virtual void ResizeWindow(ScreenSize /*size*/) {}
    // The 3D scene multisampled where the renderer offers it, one sample a pixel, or as the frame
    // governor finds the frames' time allows; a backend that draws nothing keeps the wish only.
    SmoothEdgesMode SmoothEdges() const { return smoothEdgesWish; }
    virtual void SetSmoothEdges(SmoothEdgesMode mode) { smoothEdgesWish = mode; }

    // A window that leaves frames undrawn when nobody sees them or nothing moves (IdleFrames): a
    // backend without one draws, or records, every frame as it comes.
    virtual bool SkipsIdleFrames() const { return false; }
    // Minimised or hidden.
    virtual bool IsHidden() const { return false; }
    // Whether the last PollEvents brought anything (an input, a window or system event).
    virtual bool EventsArrived() const { return false; }
    // In place of a frame's drawing and presenting: waits until an event comes, at most this long.
    virtual void WaitForEvents(double /*seconds*/) {}
    // A text field over area that the platform edits itself, where it has one (the page's input
    // box, for a phone's keyboard); its text comes back as Input::EditedText until EndTextEntry.
    // Elsewhere typed keys come as Input::TypedText.
    virtual void BeginTextEntry(Rect /*area*/, const std::string& /*text*/) {}
    virtual void EndTextEntry() {}

    // How the physical keys and pad buttons reach the game: the player's bindings.
    const KeyBindings& Bindings() const { return bindings; }
    void SetBindings(const KeyBindings& value) {
        rebound = rebound || !(value == bindings);
        bindings = value;
    }

    // The mouse pointer over the window; a backend without one keeps the wish only.
    bool PointerShown() const { return pointerWish; }
    virtual void ShowPointer(bool shown) { pointerWish = shown; }

    virtual void BeginRender() {}
    virtual void DrawCamera(World& /*world*/, Camera& /*camera*/) {}
    virtual void DrawGui(const std::vector<GuiCall>& /*calls*/) {}
    virtual void EndRender() {}
    virtual void Present(int /*targetFrameRate*/) {}
    // Draw calls issued so far (0 for a backend that draws nothing).
    virtual uint64_t DrawCalls() const { return 0; }

    // Pixels, where the backend has them.
    virtual bool HasPixels() const { return false; }
    virtual Image RenderCameraToImage(World& /*world*/, Camera& /*camera*/) { return {}; }
    // The last rendered frame, bottom-left origin rectangle in screen pixels; empty without pixels.
    virtual Image ReadScreen(Rect /*rect*/) { return {}; }
    // Writes the frame being rendered at the next EndRender, scaled by an integer factor.
    virtual bool CaptureScreenshot(const std::filesystem::path& /*path*/, int /*scale*/, std::string& error) {
        error = "this backend has no pixels";
        return false;
    }

  protected:
    double secondsOfSteps = 0;
    // Keys held under the old bindings are let go, or their release would lift another game key.
    void ReleaseKeysIfRebound(Input& input) {
        if (rebound)
            input.ReleaseKeys();
        rebound = false;
    }

  private:
    DisplayMode displayWish;
    KeyBindings bindings = KeyBindings::Defaults();
    bool rebound = false;
    bool touchFirst = false;
    // Held smooth until the player's setting is applied, so that a bare backend draws alike
    // whatever the machine's speed.
    SmoothEdgesMode smoothEdgesWish = SmoothEdgesMode::On;
    bool pointerWish = true;
};
