/*
 * Joins the SDL window, OpenGL drawing and audio into one backend. PollEvents turns SDL events
 * into keys and touches for Input. A frame then runs through BeginRender, DrawCamera and DrawGui,
 * EndRender and Present; it is drawn into an offscreen target and copied to the window at the end.
 * A requested screenshot diverts one whole frame into a larger target, which is saved and then
 * scaled back into the normal one. The frame counter tells the mesh and texture caches what is
 * still in use.
 */
#include "platform/desktop/DesktopBackend.h"

#include "platform/Input.h"
#include "platform/World.h"
#include "platform/desktop/DesktopGraphics.h"
#include "platform/desktop/KeyMap.h"
#include "platform/desktop/OpenAlAudio.h"
#include "platform/desktop/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

#ifndef KELPIRA_FONT
#define KELPIRA_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

std::unique_ptr<Backend> CreateDesktopBackend(const Options& options, std::string& error) {
    return DesktopBackend::Create(options, KELPIRA_FONT, error);
}

// The window comes first because the shaders, font textures and targets made later need its GL
// context. Any failure returns null with the reason in error, and the half-built backend is
// destroyed on the way out.
std::unique_ptr<DesktopBackend> DesktopBackend::Create(const Options& options, const std::string& fontPath,
                                                       std::string& error) {
    std::unique_ptr<DesktopBackend> backend(new DesktopBackend());
    backend->window = SdlWindow::Open(options, error);
    if (!backend->window)
        return nullptr;
    backend->graphics = std::make_unique<DesktopGraphics>();
    DesktopGraphics& graphics = *backend->graphics;
    if (!graphics.font.Open(fontPath, error) || !graphics.scene.Init(error) || !graphics.gui.Init(error))
        return nullptr;
    backend->audio = OpenAlAudio::OpenDefault();
    ScreenSize size = backend->Screen();
    graphics.frame.Resize(size.width, size.height);
    return backend;
}

DesktopBackend::~DesktopBackend() {
    // Members are destroyed after this body, so resetting here frees the GL objects while the
    // window still exists.
    graphics.reset();
}

ScreenSize DesktopBackend::Screen() const {
    return window->DrawableSize();
}

double DesktopBackend::FrameDelta() {
    return pacer.Delta();
}

AudioDevice& DesktopBackend::Audio() {
    return *audio;
}

bool DesktopBackend::IsFullscreen() const {
    return window->IsFullscreen();
}

void DesktopBackend::ToggleFullscreen() {
    window->ToggleFullscreen();
}

size_t DesktopBackend::CachedMeshCount() const {
    return graphics->scene.Meshes().Size();
}

size_t DesktopBackend::CachedTextureCount() const {
    return graphics->textures.Size();
}

// Events.

bool DesktopBackend::PollEvents(Input& input) {
    // The whole queue is drained even after a quit event, and quitRequested stays set, so later
    // calls return false too.
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event, input);
    return !quitRequested;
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
    case SDL_WINDOWEVENT:
        // Releases that happen while another window has the focus may never arrive here, so
        // everything held is forgotten at once.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input.LoseFocus();
            mouseHeld = false;
            enterSwallowed = false;
            fingers.Clear();
        }
        break;
    default:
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
        input.KeyUp(KeyFromSdl(key));
        return;
    }
    // Repeats are dropped, so a held key gives a single KeyDown.
    if (event.key.repeat)
        return;
    if (isEnter && (event.key.keysym.mod & KMOD_ALT)) {
        enterSwallowed = true;
        ToggleFullscreen();
        return;
    }
    // Unlike Alt+Enter, F11 is also passed on to the game, and so is its release.
    if (key == SDLK_F11)
        ToggleFullscreen();
    input.KeyDown(KeyFromSdl(key));
}

// The left mouse button acts as touch 0, while fingers get their ids from the fingers table. Both
// end up as the same TouchDown, TouchMove and TouchUp calls, in drawable pixels with y up.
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
        if (event.motion.which != SDL_TOUCH_MOUSEID && mouseHeld)
            input.TouchMove(0, MousePoint(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // The mouseHeld test drops a release whose press was forgotten when the window lost focus.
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
        // A finger that is not in the table, such as one cleared on focus loss, is ignored until
        // it is pressed again.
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
    // On a high-density screen the two sizes differ: with an 800x600 window and 1600x1200 pixels,
    // the mouse at (100, 50) becomes (200, 1100). A window of zero size falls back to a factor of
    // 1 instead of dividing by zero.
    float sx = units.width > 0 ? static_cast<float>(pixels.width) / units.width : 1;
    float sy = units.height > 0 ? static_cast<float>(pixels.height) / units.height : 1;
    return {x * sx, pixels.height - y * sy};
}

// SDL gives fingers as fractions of the window with y down, so (0.25, 0.1) on 1600x1200 pixels
// becomes (400, 1080).
Vec2 DesktopBackend::FingerPoint(float x, float y) const {
    ScreenSize pixels = Screen();
    return {x * pixels.width, (1 - y) * pixels.height};
}

// Drawing.

void DesktopBackend::BeginRender() {
    ++frame;
    ScreenSize size = Screen();
    // The normal target is sized even when a capture is drawn, because FinishCapture copies into
    // it and Present shows it.
    graphics->frame.Resize(size.width, size.height);
    // Taking the request out makes a capture last exactly one frame. A request made while a frame
    // is being drawn waits for the next BeginRender.
    activeCapture = std::exchange(pendingCapture, std::nullopt);
    RenderTarget& target = activeCapture ? graphics->capture : graphics->frame;
    int scale = activeCapture ? activeCapture->scale : 1;
    target.Resize(size.width * scale, size.height * scale);
    target.Bind();
    // glClear obeys the depth mask, so with depth writes left off the old depth values would
    // remain.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DesktopBackend::DrawCamera(World& world, Camera& camera) {
    // Remembered until EndRender so that Report can write to this world's log.
    frameWorld = &world;
    audio->ReportTo(world.GetLog());
    RenderTarget& target = activeCapture ? graphics->capture : graphics->frame;
    target.Bind();
    float scale = activeCapture ? static_cast<float>(activeCapture->scale) : 1.0f;
    graphics->scene.Draw(world, camera, target.Width(), target.Height(), scale, frame);
}

// Picks the same target and scale as DrawCamera, so the GUI lands on top of the scene and grows
// with it in a screenshot.
void DesktopBackend::DrawGui(const std::vector<GuiCall>& calls) {
    RenderTarget& target = activeCapture ? graphics->capture : graphics->frame;
    target.Bind();
    float scale = activeCapture ? static_cast<float>(activeCapture->scale) : 1.0f;
    graphics->gui.Draw(calls, target.Width(), target.Height(), scale, frame);
}

void DesktopBackend::EndRender() {
    // The capture is finished before frameWorld is cleared, so a failed screenshot is reported in
    // the game's log and not on stderr.
    if (activeCapture)
        FinishCapture();
    graphics->scene.Sweep(frame);
    graphics->textures.Sweep(frame);
    frameWorld = nullptr;
}

void DesktopBackend::FinishCapture() {
    RenderTarget &capture = graphics->capture, &screen = graphics->frame;
    std::string error;
    // A failed write is only a warning; the copy below still runs, or the window would miss this
    // frame.
    if (!capture.ReadAll().WritePng(activeCapture->path, error))
        Report("screenshot not written: " + error);
    // The window shows the same frame, brought down to its size.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, capture.Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen.Framebuffer());
    glBlitFramebuffer(0, 0, capture.Width(), capture.Height(), 0, 0, screen.Width(), screen.Height(),
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    activeCapture.reset();
}

void DesktopBackend::Report(const std::string& warning) {
    if (frameWorld)
        frameWorld->GetLog().Warning(warning);
    else
        std::fprintf(stderr, "kelpira: warning: %s\n", warning.c_str());
}

void DesktopBackend::Present(int targetFrameRate) {
    // The size is asked for again because the window may have changed since BeginRender; the copy
    // then stretches the frame to fit.
    ScreenSize size = Screen();
    const RenderTarget& screen = graphics->frame;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, size.width, size.height);
    glBlitFramebuffer(0, 0, screen.Width(), screen.Height(), 0, 0, size.width, size.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    pacer.WaitForNextFrame(targetFrameRate, window->HasVsync());
    window->Swap();
}

// Pixels.

Image DesktopBackend::RenderCameraToImage(World& world, Camera& camera) {
    audio->ReportTo(world.GetLog());
    // Made before image.Bind, so the caller's framebuffer and viewport come back on return and a
    // call in the middle of a frame does not redirect later drawing.
    BoundTargetGuard keep;
    ScreenSize size = Screen();
    RenderTarget& image = graphics->image;
    image.Resize(size.width, size.height);
    image.Bind();
    glDepthMask(GL_TRUE);
    // Alpha is cleared to 0 here, not 1 as in BeginRender, so pixels that nothing covers stay
    // transparent.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    graphics->scene.Draw(world, camera, image.Width(), image.Height(), 1, frame);
    return image.ReadAll();
}

Image DesktopBackend::ReadScreen(Rect rect) {
    BoundTargetGuard keep;
    return graphics->frame.Read(rect);
}

// Only checks and queues the request; the file is written at the end of the next frame that
// begins. True therefore means accepted, not saved, and a second request before that frame
// replaces the first.
bool DesktopBackend::CaptureScreenshot(const std::filesystem::path& path, int scale, std::string& error) {
    if (scale < 1) {
        error = "the screenshot scale must be 1 or more";
        return false;
    }
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    ScreenSize size = Screen();
    // With a limit of 16384, a 1920 pixel wide window may be captured at 8x (15360) but not at 9x
    // (17280).
    if (static_cast<long>(std::max(size.width, size.height)) * scale > largest) {
        error = "a screenshot at " + std::to_string(scale) + "x is larger than the GPU can draw";
        return false;
    }
    std::error_code ignored;
    // A bare file name has no parent path and skips this check. The error_code overload makes an
    // unreadable folder count as missing instead of throwing.
    if (path.has_parent_path() && !std::filesystem::is_directory(path.parent_path(), ignored)) {
        error = "no such folder: " + path.parent_path().string();
        return false;
    }
    pendingCapture = Capture{path, scale};
    return true;
}
