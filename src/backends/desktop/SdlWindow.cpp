/*
 * Opens an SDL window with its OpenGL context, moves it between display modes and swaps its
 * frames. Open works in a fixed order: the environment, SDL's video subsystem, the driver SDL
 * chose, the window, then the context. A failure at any step gives null with a reason in error,
 * and the destructor undoes the steps already taken. Swap intervals belong to the current context,
 * so they are set only after CreateContext has made one.
 */
#include "backends/desktop/SdlWindow.h"

#include "backends/desktop/FirstWindowSize.h"
#include "engine/Options.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace {
// What the environment asks for, in any letter case; OnOffscreenDriver tells what SDL really
// chose. Open needs both to tell a request from a fallback.
bool OffscreenAskedFor() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && strcasecmp(driver, "offscreen") == 0;
}

// SDL names no driver until its video subsystem is up, and the answer is then false.
bool OnOffscreenDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && strcasecmp(driver, "offscreen") == 0;
}

std::string ContextDescription() {
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    bool core = profile & GL_CONTEXT_CORE_PROFILE_BIT;
    return std::to_string(major) + "." + std::to_string(minor) + (core ? " core" : " compatibility");
}

// Needs a current context. 4.0 passes by its major version alone, 3.2 fails on its minor. Contexts
// older than 3.0 do not know these queries and leave the zeros in place, which fail too.
bool IsCore33OrLater() {
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return (major > 3 || (major == 3 && minor >= 3)) && (profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

// Without a display to talk to, probing SDL's drivers only prints their own complaints.
bool DisplayNamed() {
    // A variable that is set but empty counts as not set.
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    // A named driver is enough by itself, since the offscreen one needs no display variable.
    return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}
// The offscreen driver has no display to fit and keeps the default.
ScreenSize SizeForTheDisplay(ScreenSize fallback) {
    SDL_Rect usable;
    // The bounds are those of display 0, less what the desktop keeps for panels and docks. A
    // failed query or an empty area also ends in the fallback.
    if (OnOffscreenDriver() || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return fallback;
    return FirstWindowSize({usable.w, usable.h});
}
} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options, std::string& error) {
    if (!DisplayNamed()) {
        error = NoDisplay;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string(NoDisplay) + ": " + SDL_GetError();
        return nullptr;
    }
    // Made only once SDL is initialised, because the destructor always quits the subsystem. From
    // here on an early return cleans up through it.
    std::unique_ptr<SdlWindow> opened(new SdlWindow());
    opened->offscreen = OnOffscreenDriver();
    // SDL falls back to its offscreen driver when it finds no display; only a caller who asked for
    // it (tests, captures without a screen) should get an invisible window.
    if (opened->offscreen && !OffscreenAskedFor()) {
        error = NoDisplay;
        return nullptr;
    }
    // The context is made for the window, so it is not tried when the window failed; error then
    // keeps the window's reason.
    if (!opened->CreateWindow(options, error) || !opened->CreateContext(error))
        return nullptr;
    // SDL returns 0 on success: vsync turns false when waiting could be switched off and true when
    // the driver refused. This must follow CreateContext, which asks for an interval of 1.
    if (options.benchmark)
        opened->vsync = SDL_GL_SetSwapInterval(0) != 0; // measured unsynchronised
    return opened;
}

// Runs in the reverse order of Open, and also for a half-opened window, where context or window
// may still be null.
SdlWindow::~SdlWindow() {
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::CreateWindow(const Options& options, std::string& error) {
    // SDL reads these attributes when it creates the window and the context, so they must all be
    // set before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With depth and stencil the frame can be drawn straight into the window's own framebuffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A size the user gave is taken as it is; only the default one is fitted to the display.
    ScreenSize size = options.sizeGiven ? options.size : SizeForTheDisplay(options.size);
    window = SDL_CreateWindow("KELPIRA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                              size.height, flags);
    if (!window) { // a display without such a framebuffer: frames are then drawn offscreen and copied
        // These are minimums, so zero accepts a framebuffer with neither buffer. The version and
        // profile attributes stay as set above for the second try.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        window = SDL_CreateWindow("KELPIRA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                  size.height, flags);
    }
    if (!window)
        error = std::string("cannot open a window: ") + SDL_GetError();
    return window != nullptr;
}

// SDL makes the new context current on this thread, which the version queries and the swap
// interval below rely on. After a failed version check the context stays in its field for the
// destructor to delete.
bool SdlWindow::CreateContext(std::string& error) {
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("OpenGL 3.3 core is not available: ") + SDL_GetError();
        return false;
    }
    if (!IsCore33OrLater()) {
        error = "OpenGL 3.3 core is not available (the context is " + ContextDescription() + ")";
        return false;
    }
    // The offscreen driver accepts a swap interval but never waits for a refresh.
    vsync = SDL_GL_SetSwapInterval(1) == 0 && !OnOffscreenDriver();
    return true;
}

ScreenSize SdlWindow::DrawableSize() const {
    ScreenSize size;
    SDL_GL_GetDrawableSize(window, &size.width, &size.height);
    return size;
}

ScreenSize SdlWindow::WindowSize() const {
    ScreenSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    return size;
}

bool SdlWindow::IsHidden() const {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this one test is true
// for both kinds of fullscreen.
bool SdlWindow::IsFullscreen() const {
    return SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
}

// Centred again after the change, since a new size alone would leave the window off centre.
void SdlWindow::Resize(ScreenSize size) {
    SDL_SetWindowSize(window, size.width, size.height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// SDL reports a failure as a negative number; the floor of 1 keeps display 0 a valid choice for
// Apply.
int SdlWindow::DisplayCount() {
    return std::max(1, SDL_GetNumVideoDisplays());
}

// 1920x1080 at 60 and at 144 Hz gives one entry. For a display SDL does not know the mode count is
// negative, so the loop never runs and the list is empty.
std::vector<Resolution> SdlWindow::Resolutions(int display) {
    std::vector<Resolution> sizes;
    for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
        SDL_DisplayMode mode;
        // Modes come largest first; one entry a size, whatever its refresh rates.
        if (SDL_GetDisplayMode(display, i, &mode) == 0 &&
            std::find(sizes.begin(), sizes.end(), Resolution{mode.w, mode.h}) == sizes.end())
            sizes.push_back({mode.w, mode.h});
    }
    return sizes;
}

// For fullscreen the order matters: leave the old mode, move to the display, choose the video
// mode, then enter. Windowed mode only leaves fullscreen and does not move the window.
void SdlWindow::Apply(const DisplayMode& mode, std::string& note) {
    int display = mode.display;
    if (display < 0 || display >= DisplayCount()) {
        // Displays count from 0 here and from 1 in the note: index 2 with two displays connected
        // is reported as display 3.
        note = "display " + std::to_string(display + 1) + " is not there: display 1 instead";
        display = 0;
    }
    if (mode.window == WindowMode::Windowed) {
        SDL_SetWindowFullscreen(window, 0);
    } else {
        // Fullscreen goes to the display the window is on.
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        // Only real fullscreen changes the video mode; the desktop kind keeps the one the display
        // has.
        if (mode.window == WindowMode::Fullscreen)
            SetFullscreenMode(display, mode.fullscreenSize, note);
        SDL_SetWindowFullscreen(window, mode.window == WindowMode::Fullscreen
                                            ? SDL_WINDOW_FULLSCREEN
                                            : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // True only when waiting was asked for, the driver accepted it and it is not the offscreen
    // one. An accepted interval of 0 therefore gives false.
    vsync = SDL_GL_SetSwapInterval(mode.vsync ? 1 : 0) == 0 && mode.vsync && !OnOffscreenDriver();
}

// Sets the video mode the window will use in real fullscreen, so Apply calls it before entering.
// Starting from the desktop's mode keeps its refresh rate and pixel format as the preference when
// a size replaces its own. A size of 0 in either direction means the desktop's size.
void SdlWindow::SetFullscreenMode(int display, Resolution size, std::string& note) {
    SDL_DisplayMode wanted{}, closest{};
    if (SDL_GetDesktopDisplayMode(display, &wanted) != 0)
        return;
    if (size.width > 0 && size.height > 0) {
        wanted.w = size.width;
        wanted.h = size.height;
    }
    // SDL looks for a mode at least as large as the one wanted: 1900x1000 can become 1920x1080
    // without a note. Null means that every mode is too small.
    if (!SDL_GetClosestDisplayMode(display, &wanted, &closest)) {
        note = "display " + std::to_string(display + 1) + " has no " + std::to_string(size.width) + "x" +
               std::to_string(size.height) + " mode: its own mode instead";
        SDL_GetDesktopDisplayMode(display, &closest);
    }
    SDL_SetWindowDisplayMode(window, &closest);
}

void SdlWindow::Swap() {
    // The offscreen driver's swap neither shows nor flushes: without a flush a frame drawn straight
    // into its window would be drawn only once something reads it.
    if (offscreen)
        glFlush();
    SDL_GL_SwapWindow(window);
}
