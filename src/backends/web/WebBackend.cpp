/*
 * Runs the game in a browser page, with WebGL 2 for drawing and the page's own events for input.
 * Key, pointer and focus callbacks only queue events, with points already turned into canvas
 * pixels; PollEvents later applies them to Input in the order they came. A resize is not queued:
 * OnResize changes the canvas, the size and the CSS scale at once, and the drawing calls pass that
 * size on to the screen. Create must have succeeded before any other method is used, since it
 * makes the context, the screen and the audio.
 */
#include "backends/web/WebBackend.h"

#include "backends/desktop/GlScreen.h"
#include "backends/desktop/OpenAlAudio.h"
#include "backends/web/WebKeys.h"
#include "engine/World.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace {
// clang-format off
// (JavaScript: the formatter would take it for C++.)

// The page's safe-area inset on one side (0 top, 1 right, 2 bottom, 3 left) in CSS pixels: the
// page's #safe-area element is padded by env(safe-area-inset-*).
EM_JS(double, SafeAreaInset, (int side), {
    const probe = document.getElementById('safe-area');
    if (!probe) return 0;
    const style = getComputedStyle(probe);
    const value = [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft][side];
    return parseFloat(value) || 0;
});
EM_JS(int, PageCanVibrate, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });
// Some browsers have no navigator.vibrate, and calling it there would throw, so PageCanVibrate
// must have returned 1 first.
EM_JS(void, PageVibrate, (int milliseconds), { navigator.vibrate(milliseconds); });
// clang-format on

WebBackend& Of(void* userData) {
    // The pointer is the one Listen registered; it stays good because the destructor removes the
    // listeners.
    return *static_cast<WebBackend*>(userData);
}

// EM_TRUE keeps the browser from acting on the key itself, such as scrolling on an arrow; EM_FALSE
// leaves the key to the page.
EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* event, void* userData) {
    Button key = ButtonFromDomCode(event->code);
    // F11 stays the browser's own; a held key's repeats are not new presses.
    if (key == Button::None || key == buttons::Function(11))
        return EM_FALSE;
    // While text is typed the keys belong to the page's text field; only Return and Escape still
    // reach the game.
    if (Of(userData).IsTypingText() && key != Button::Return && key != Button::Escape)
        return EM_FALSE;
    // A repeat is dropped but still reported as handled, or the browser would act on it.
    if (!event->repeat)
        Of(userData).OnKey(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

// Only the main button, 0, counts. Moves are passed on whether or not it is held, and Apply drops
// those without a press.
EM_BOOL OnMouseEvent(int type, const EmscriptenMouseEvent* event, void* userData) {
    WebBackend& backend = Of(userData);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && event->button == 0)
        backend.OnPointerDown(WebBackend::Mouse, event->clientX, event->clientY);
    else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        backend.OnPointerMove(WebBackend::Mouse, event->clientX, event->clientY);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP && event->button == 0)
        backend.OnPointerUp(WebBackend::Mouse);
    return EM_FALSE;
}

// Handled touches are not turned into mouse events, scrolls or zooms by the browser.
EM_BOOL OnTouchEvent(int type, const EmscriptenTouchEvent* event, void* userData) {
    WebBackend& backend = Of(userData);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The list also holds fingers that did not change in this event; passing them on would
        // repeat their presses or lift them early.
        if (!touch.isChanged)
            continue;
        // The last branch serves both touchend and touchcancel, so a touch the browser takes away
        // is lifted as well.
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            backend.OnPointerDown(touch.identifier, touch.clientX, touch.clientY);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            backend.OnPointerMove(touch.identifier, touch.clientX, touch.clientY);
        else
            backend.OnPointerUp(touch.identifier);
    }
    return EM_TRUE;
}

EM_BOOL OnResizeEvent(int, const EmscriptenUiEvent*, void* userData) {
    Of(userData).OnResize();
    return EM_FALSE;
}

EM_BOOL OnOrientationEvent(int, const EmscriptenOrientationChangeEvent*, void* userData) {
    Of(userData).OnResize();
    return EM_FALSE;
}

EM_BOOL OnBlurEvent(int, const EmscriptenFocusEvent*, void* userData) {
    Of(userData).OnFocusLost();
    return EM_FALSE;
}

// Hiding the page counts as losing focus; showing it again queues nothing.
EM_BOOL OnVisibilityEvent(int, const EmscriptenVisibilityChangeEvent* event, void* userData) {
    if (event->hidden)
        Of(userData).OnFocusLost();
    return EM_FALSE;
}

// A mouse press must start on the canvas, but moves and releases are heard on the whole window, so
// a drag that leaves the canvas still ends. Touch events keep going to the element they began on,
// so the canvas is enough for them.
void Listen(const char* canvas, WebBackend* backend) {
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, backend, true, OnKeyEvent);
    emscripten_set_keyup_callback(page, backend, true, OnKeyEvent);
    emscripten_set_mousedown_callback(canvas, backend, true, OnMouseEvent);
    emscripten_set_mousemove_callback(page, backend, true, OnMouseEvent);
    emscripten_set_mouseup_callback(page, backend, true, OnMouseEvent);
    emscripten_set_touchstart_callback(canvas, backend, true, OnTouchEvent);
    emscripten_set_touchmove_callback(canvas, backend, true, OnTouchEvent);
    emscripten_set_touchend_callback(canvas, backend, true, OnTouchEvent);
    emscripten_set_touchcancel_callback(canvas, backend, true, OnTouchEvent);
    emscripten_set_resize_callback(page, backend, true, OnResizeEvent);
    emscripten_set_orientationchange_callback(backend, true, OnOrientationEvent);
    emscripten_set_blur_callback(page, backend, true, OnBlurEvent);
    emscripten_set_visibilitychange_callback(backend, true, OnVisibilityEvent);
}
} // namespace

std::unique_ptr<WebBackend> WebBackend::Create(const std::string& canvas, const std::string& fontPath,
                                               std::string& error) {
    std::unique_ptr<WebBackend> backend(new WebBackend());
    backend->canvas = canvas;
    EmscriptenWebGLContextAttributes attributes;
    // Fills in every attribute with its default, so it has to come before the changes below.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Without alpha the page behind the canvas cannot show through.
    attributes.alpha = EM_FALSE;
    // Frames are drawn straight into the page's buffer, which needs a depth and a stencil; it is
    // never multisampled, as the scene's samples are resolved into it.
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    backend->context = emscripten_webgl_create_context(canvas.c_str(), &attributes);
    // A context handle of 0 or less is an error code, not a context.
    if (backend->context <= 0 ||
        emscripten_webgl_make_context_current(backend->context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "this browser gives no WebGL 2 context";
        return nullptr;
    }
    // Must come before Init, which is given the size worked out here.
    backend->OnResize();
    // The GPU works apart from the page's thread: only the frames' intervals tell its cost.
    backend->screen = std::make_unique<GlScreen>(FrameGovernor::Measure::Intervals);
    if (!backend->screen->Init(fontPath, backend->size, error))
        return nullptr;
    // Nothing reads the page's frames after they are shown.
    backend->screen->DrawStraightToWindow();
    // Goes to the screen directly, as the mode was stored before there was a screen to tell.
    backend->screen->SetSmoothEdges(backend->SmoothEdges());
    backend->audio = OpenAlAudio::OpenDefault();
    // Comes last, so no event reaches a backend that is only partly built.
    Listen(backend->canvas.c_str(), backend.get());
    return backend;
}

// Listeners go first, so that no callback finds a dead backend; the call removes all those of the
// program, not just this object's. The screen goes before the context because freeing GL objects
// needs it.
WebBackend::~WebBackend() {
    emscripten_html5_remove_all_event_listeners();
    screen.reset();
    if (context > 0)
        emscripten_webgl_destroy_context(context);
}

AudioDevice& WebBackend::Audio() {
    return *audio;
}

// Events.

namespace {
// A phone's screen can have three pixels a CSS pixel each way, nine times the pixels to fill; past
// about a megapixel the page's frame would go to filling them, so the drawing buffer stops there
// and the browser scales it up (never below one pixel a CSS pixel).
constexpr double MostCanvasPixels = 1.0e6;

// A page of 400x800 CSS pixels at density 3 would need 2.88 million pixels. The cap gives
// sqrt(1000000 / 320000), about 1.77, and so a canvas of 707x1414. An area of 0 skips the
// division.
double CanvasDensity(double cssWidth, double cssHeight) {
    double density = emscripten_get_device_pixel_ratio(), area = cssWidth * cssHeight;
    if (area > 0 && area * density * density > MostCanvasPixels)
        density = std::max(1.0, std::sqrt(MostCanvasPixels / area));
    return density;
}
} // namespace

void WebBackend::OnResize() {
    // The canvas fills the page: its pixels are its CSS size times the screen's pixel density, up
    // to the drawing buffer's cap.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvas.c_str(), &cssWidth, &cssHeight);
    double density = CanvasDensity(cssWidth, cssHeight);
    // At least one pixel each way, even while the canvas has no size in the page.
    size.width = std::max(1, static_cast<int>(std::lround(cssWidth * density)));
    size.height = std::max(1, static_cast<int>(std::lround(cssHeight * density)));
    emscripten_set_canvas_element_size(canvas.c_str(), size.width, size.height);
    // Taken from the rounded size, not from density, so that the far edge of the page meets the
    // far edge of the canvas: 333 CSS pixels at 1.5 round to 500, a scale of about 1.5015. An
    // empty side falls back to 1.
    pixelsPerCssPixel = {cssWidth > 0 ? size.width / cssWidth : 1,
                         cssHeight > 0 ? size.height / cssHeight : 1};
    size.pointScale = static_cast<float>(pixelsPerCssPixel.x);
    auto inset = [&](int side, double scale) { return static_cast<float>(SafeAreaInset(side) * scale); };
    // The sides are asked for as left, top, right and bottom, each scaled along its own axis.
    size.safeArea = {inset(3, pixelsPerCssPixel.x), inset(0, pixelsPerCssPixel.y),
                     inset(1, pixelsPerCssPixel.x), inset(2, pixelsPerCssPixel.y)};
}

void WebBackend::OnKey(Button key, bool down) {
    pending.push_back({down ? Event::Kind::KeyDown : Event::Kind::KeyUp, key});
}

// The point is converted on arrival, with the scale of that moment; a resize before the next
// PollEvents does not change it.
void WebBackend::OnPointerDown(int64_t finger, double x, double y) {
    pending.push_back({Event::Kind::Down, Button::None, finger, PixelPoint(x, y)});
}

void WebBackend::OnPointerMove(int64_t finger, double x, double y) {
    pending.push_back({Event::Kind::Move, Button::None, finger, PixelPoint(x, y)});
}

void WebBackend::OnPointerUp(int64_t finger) {
    pending.push_back({Event::Kind::Up, Button::None, finger});
}

// Queued like the rest, so presses that came earlier are applied first and then dropped with it.
void WebBackend::OnFocusLost() {
    pending.push_back({Event::Kind::FocusLost});
}

// On a canvas 1000 pixels high with 2 pixels a CSS pixel, y = 100 becomes 1000 - 200 = 800.
Vec2 WebBackend::PixelPoint(double x, double y) const {
    // CSS pixels from the top-left to screen pixels from the bottom-left.
    return {static_cast<float>(x * pixelsPerCssPixel.x),
            static_cast<float>(size.height - y * pixelsPerCssPixel.y)};
}

// Returns true every time: no page event ends the run. Text typed in the page's field does not
// pass through the queue but is fetched after it, and only when it was edited.
bool WebBackend::PollEvents(Input& input) {
    ReleaseKeysIfRebound(input);
    for (const Event& event : pending)
        Apply(event, input);
    pending.clear();
    if (auto edited = textField.Edited())
        input.EditText(std::move(*edited));
    return true;
}

void WebBackend::BeginTextEntry(Rect area, const std::string& text) {
    textField.Show(area, pixelsPerCssPixel, text);
}

void WebBackend::EndTextEntry() {
    textField.Hide();
}

// The mouse acts as touch 0 while its button is down; fingers get their ids from the fingers
// table, which is told whether the mouse is held.
void WebBackend::Apply(const Event& event, Input& input) {
    switch (event.kind) {
    case Event::Kind::KeyDown:
        Bindings().Press(input, event.key, true);
        break;
    case Event::Kind::KeyUp:
        Bindings().Press(input, event.key, false);
        break;
    case Event::Kind::Down:
        if (event.finger == Mouse) {
            mouseHeld = true;
            input.TouchDown(0, event.point);
        } else {
            input.TouchDown(fingers.Press(event.finger, mouseHeld), event.point);
        }
        break;
    case Event::Kind::Move:
        if (event.finger == Mouse) {
            // Input receives only touches here, so a mouse moving with no button held has nothing
            // to report.
            if (mouseHeld)
                input.TouchMove(0, event.point);
        } else if (auto id = fingers.Find(event.finger)) {
            input.TouchMove(*id, event.point);
        }
        break;
    case Event::Kind::Up:
        if (event.finger == Mouse) {
            // Reads and clears the flag in one step. Releases are heard from the whole window, so
            // one whose press began off the canvas finds it false and sends nothing.
            if (std::exchange(mouseHeld, false))
                input.TouchUp(0);
        } else if (auto id = fingers.Release(event.finger)) {
            input.TouchUp(*id);
        }
        break;
    case Event::Kind::FocusLost:
        // Releases may never arrive once the page has lost focus, so the mouse and all fingers are
        // forgotten along with Input's own state.
        input.LoseFocus();
        mouseHeld = false;
        fingers.Clear();
        break;
    }
}

bool WebBackend::CanVibrate() const {
    return PageCanVibrate() != 0;
}

void WebBackend::Vibrate(int milliseconds) {
    PageVibrate(milliseconds);
}

// Drawing.

void WebBackend::SetSmoothEdges(SmoothEdgesMode mode) {
    // The base class is told as well as the screen, which must already exist; Create therefore
    // does not go through this method.
    Backend::SetSmoothEdges(mode);
    screen->SetSmoothEdges(mode);
}

void WebBackend::BeginRender() {
    screen->BeginFrame(size);
}

void WebBackend::DrawCamera(World& world, Camera& camera) {
    // The audio is handed the log of the world being drawn, here and in RenderCameraToImage,
    // before any drawing.
    audio->ReportTo(world.GetLog());
    screen->DrawCamera(world, camera);
}

void WebBackend::DrawGui(const std::vector<GuiCall>& calls) {
    screen->DrawGui(calls);
}

void WebBackend::EndRender() {
    screen->EndFrame();
}

void WebBackend::Present(int targetFrameRate) {
    screen->Present(size);
    double now = FramePacer::Now();
    // The first frame has no earlier one to measure from and is not reported. After that the
    // interval runs from the end of one Present to the end of the next, so it includes game code
    // and the browser's waiting.
    if (lastPresented)
        screen->FrameTook(now, now - *lastPresented, targetFrameRate);
    lastPresented = now;
}

// Pixels.

Image WebBackend::RenderCameraToImage(World& world, Camera& camera) {
    audio->ReportTo(world.GetLog());
    // Drawn at the canvas's present size, so the image is bound by the same pixel cap as the page.
    return screen->RenderCameraToImage(world, camera, size);
}

Image WebBackend::ReadScreen(Rect rect) {
    return screen->ReadScreen(rect);
}

bool WebBackend::CaptureScreenshot(const std::filesystem::path& path, int scale, std::string& error) {
    return screen->RequestCapture(path, scale, size, error);
}
