#pragma once
#include "engine/Backend.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct Options;

// The SDL video subsystem, a resizable window and its OpenGL 3.3 core context, made current.
class SdlWindow {
  public:
    // Null, with a one-line reason, when there is no display or no suitable GL context.
    static std::unique_ptr<SdlWindow> Open(const Options& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return window; }
    // Pixels of the drawable area (which may differ from window units on high-density screens).
    ScreenSize DrawableSize() const;
    ScreenSize WindowSize() const;
    bool HasVsync() const { return vsync; }
    bool IsFullscreen() const;
    // Minimised or hidden: nothing drawn could be seen.
    bool IsHidden() const;
    // Puts the window in the mode asked for. A display that is gone or a resolution it has not
    // is said in a line in note, and the first display or its nearest mode is taken.
    void Apply(const DisplayMode& mode, std::string& note);
    static int DisplayCount();
    static std::vector<Resolution> Resolutions(int display);
    // In window units, as WindowSize gives them.
    void Resize(ScreenSize size);
    void Swap();

    static constexpr const char* NoDisplay = "no display found (set DISPLAY or WAYLAND_DISPLAY)";

  private:
    SdlWindow() = default;
    bool CreateWindow(const Options& options, std::string& error);
    bool CreateContext(std::string& error);
    void SetFullscreenMode(int display, Resolution size, std::string& note);

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool vsync = false;
    bool offscreen = false; // the driver stays for the run
};
