#include "backends/desktop/DesktopBackend.h"

#include "backends/desktop/DrawCalls.h"
#include "backends/desktop/GlScreen.h"
#include "backends/desktop/KeyMap.h"
#include "backends/desktop/OpenAlAudio.h"
#include "backends/desktop/SdlWindow.h"
#include "engine/Input.h"
#include "engine/World.h"

#include <SDL2/SDL.h>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

std::unique_ptr<Backend> CreateDesktopBackend(const Options& options, std::string& error) {
    auto backend = DesktopBackend::Create(options, GuiFontPath(), error);
    // Only a capture at the end and a demo's captures read the screen after a frame's swap.
    if (backend && options.captureFile.empty() && options.demoDir.empty())
        backend->DrawStraightToWindow();
    return backend;
}

namespace {
// A software GL driver takes and frees a few megabytes of the heap every frame; handed back to the
// system each time, they cost the main thread page faults to take again (about a fifth of its
// frame with llvmpipe).
void KeepFreedHeap() {
#ifdef __GLIBC__
    constexpr int KeptBytes = 64 << 20;
    mallopt(M_TRIM_THRESHOLD, KeptBytes);
#endif
}
} // namespace

std::unique_ptr<DesktopBackend> DesktopBackend::Create(const Options& options, const std::string& fontPath,
                                                       std::string& error) {
    KeepFreedHeap();
    std::unique_ptr<DesktopBackend> backend(new DesktopBackend());
    backend->window = SdlWindow::Open(options, error);
    if (!backend->window)
        return nullptr;
    backend->screen = std::make_unique<GlScreen>(FrameGovernor::Measure::Work);
    if (!backend->screen->Init(fontPath, backend->Screen(), error))
        return nullptr;
    backend->screen->SetSmoothEdges(backend->SmoothEdges());
    // A demo is watched afterwards, in its captures: silent, and drawn as fast as it goes; a
    // benchmark draws as fast as it goes too.
    backend->unpaced = !options.demoDir.empty() || options.benchmark;
    backend->audio = options.demoDir.empty() ? OpenAlAudio::OpenDefault() : OpenAlAudio::OpenSilent();
    backend->gamepads = std::make_unique<Gamepads>();
    return backend;
}

bool DesktopBackend::DrawStraightToWindow() {
    return screen->DrawStraightToWindow();
}

bool DesktopBackend::DrawsStraightToWindow() const {
    return screen->DrawsStraightToWindow();
}

DesktopBackend::~DesktopBackend() {
    screen.reset();
}

ScreenSize DesktopBackend::Screen() const {
    return window->DrawableSize();
}

double DesktopBackend::FrameDelta() {
    return unpaced ? UnpacedFrameStep : pacer.Delta();
}

AudioDevice& DesktopBackend::Audio() {
    return *audio;
}

bool DesktopBackend::IsFullscreen() const {
    return window->IsFullscreen();
}

void DesktopBackend::ToggleFullscreen() {
    SetFullscreen(!IsFullscreen());
}

void DesktopBackend::SetDisplay(const DisplayMode& mode) {
    Backend::SetDisplay(mode);
    DisplayMode applied = mode;
    // Unpaced runs are measured unsynchronised.
    applied.vsync = mode.vsync && !unpaced;
    std::string note;
    window->Apply(applied, note);
    if (!note.empty())
        std::fprintf(stderr, "kelpira: warning: %s\n", note.c_str());
}

int DesktopBackend::DisplayCount() const {
    return SdlWindow::DisplayCount();
}

std::vector<Resolution> DesktopBackend::Resolutions(int display) const {
    return SdlWindow::Resolutions(display);
}

ScreenSize DesktopBackend::WindowSize() const {
    return window->WindowSize();
}

void DesktopBackend::ResizeWindow(ScreenSize size) {
    window->Resize(size);
}

// F11 and Alt+Enter: from a window to the fullscreen kind last chosen (borderless unless the
// player chose a mode of its own), and back.
void DesktopBackend::SetFullscreen(bool value) {
    if (value == IsFullscreen())
        return;
    DisplayMode mode = Display();
    if (mode.window != WindowMode::Windowed)
        lastFullscreen = mode.window;
    mode.window = value ? lastFullscreen : WindowMode::Windowed;
    SetDisplay(mode);
}

void DesktopBackend::SetSmoothEdges(SmoothEdgesMode mode) {
    Backend::SetSmoothEdges(mode);
    screen->SetSmoothEdges(mode);
}

int DesktopBackend::SceneSamplesDrawn() const {
    return screen->SceneSamplesDrawn();
}

float DesktopBackend::SceneScale() const {
    return screen->SceneScale();
}

size_t DesktopBackend::CachedMeshCount() const {
    return screen->CachedMeshCount();
}

size_t DesktopBackend::CachedTextureCount() const {
    return screen->CachedTextureCount();
}

// Events.

bool DesktopBackend::PollEvents(Input& input) {
    SDL_Event event;
    eventsArrived = false;
    ReleaseKeysIfRebound(input);
    while (SDL_PollEvent(&event)) {
        eventsArrived = true;
        HandleEvent(event, input);
    }
    return !quitRequested;
}

bool DesktopBackend::IsHidden() const {
    return window->IsHidden();
}

void DesktopBackend::ShowPointer(bool shown) {
    if (shown == PointerShown())
        return;
    Backend::ShowPointer(shown);
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void DesktopBackend::WaitForEvents(double seconds) {
    // The event stays queued for the next frame's poll; the pacer's next wait starts afresh.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000));
    pacer.WaitedForEvents(seconds);
}

void DesktopBackend::HandleEvent(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_QUIT:
        quitRequested = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event, input);
        break;
    case SDL_TEXTINPUT:
        input.TypeText(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        // Minimised or hidden without a focus change first (some window managers) counts as one.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN) {
            input.LoseFocus();
            mouseHeld = false;
            enterSwallowed = false;
            fingers.Clear();
        }
        break;
    default:
        if (!gamepads->Handle(event, input, Bindings()))
            HandlePointer(event, input);
        break;
    }
}

void DesktopBackend::HandleKey(const SDL_Event& event, Input& input) {
    SDL_Keycode key = event.key.keysym.sym;
    bool isEnter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (event.type == SDL_KEYUP) {
        // The Enter of Alt+Enter belongs to the window, its release too.
        if (isEnter && enterSwallowed) {
            enterSwallowed = false;
            return;
        }
        Bindings().Press(input, ButtonFromSdl(key), false);
        return;
    }
    if (event.key.repeat)
        return;
    if (isEnter && (event.key.keysym.mod & KMOD_ALT)) {
        enterSwallowed = true;
        ToggleFullscreen();
        return;
    }
    if (key == SDLK_F11)
        ToggleFullscreen();
    Bindings().Press(input, ButtonFromSdl(key), true);
}

void DesktopBackend::HandlePointer(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes up from fingers are already touches.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            mouseHeld = true;
            input.TouchDown(0, MousePoint(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        input.MovePointer();
        if (mouseHeld)
            input.TouchMove(0, MousePoint(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && mouseHeld) {
            mouseHeld = false;
            input.TouchUp(0);
        }
        break;
    case SDL_FINGERDOWN:
        input.TouchDown(fingers.Press(event.tfinger.fingerId, mouseHeld),
                        FingerPoint(event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        if (auto id = fingers.Find(event.tfinger.fingerId))
            input.TouchMove(*id, FingerPoint(event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (auto id = fingers.Release(event.tfinger.fingerId))
            input.TouchUp(*id);
        break;
    default:
        break;
    }
}

Vec2 DesktopBackend::MousePoint(int x, int y) const {
    // Window units to drawable pixels, then y up from the bottom edge.
    ScreenSize pixels = Screen(), units = window->WindowSize();
    float sx = units.width > 0 ? static_cast<float>(pixels.width) / units.width : 1;
    float sy = units.height > 0 ? static_cast<float>(pixels.height) / units.height : 1;
    return {x * sx, pixels.height - y * sy};
}

Vec2 DesktopBackend::FingerPoint(float x, float y) const {
    ScreenSize pixels = Screen();
    return {x * pixels.width, (1 - y) * pixels.height};
}

// Drawing.

void DesktopBackend::BeginRender() {
    renderBegan = FramePacer::Now();
    screen->BeginFrame(Screen());
}

void DesktopBackend::DrawCamera(World& world, Camera& camera) {
    audio->ReportTo(world.GetLog());
    screen->DrawCamera(world, camera);
}

void DesktopBackend::DrawGui(const std::vector<GuiCall>& calls) {
    screen->DrawGui(calls);
}

uint64_t DesktopBackend::DrawCalls() const {
    return draw_calls::issued;
}

void DesktopBackend::EndRender() {
    screen->EndFrame();
}

void DesktopBackend::Present(int targetFrameRate) {
    screen->Present(Screen());
    double slept = unpaced ? 0 : pacer.WaitForNextFrame(targetFrameRate, window->HasVsync());
    window->Swap();
    // The frame's drawing, the swap's wait for the driver included, and nothing of the waits
    // between frames: what the frame governor weighs against the frame's budget.
    double now = FramePacer::Now();
    if (renderBegan)
        screen->FrameTook(now, now - *std::exchange(renderBegan, std::nullopt) - slept, targetFrameRate);
}

// Pixels.

Image DesktopBackend::RenderCameraToImage(World& world, Camera& camera) {
    audio->ReportTo(world.GetLog());
    return screen->RenderCameraToImage(world, camera, Screen());
}

Image DesktopBackend::ReadScreen(Rect rect) {
    return screen->ReadScreen(rect);
}

bool DesktopBackend::CaptureScreenshot(const std::filesystem::path& path, int scale, std::string& error) {
    return screen->RequestCapture(path, scale, Screen(), error);
}
