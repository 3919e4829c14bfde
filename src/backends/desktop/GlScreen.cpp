/*
 * Draws a frame in stages: cameras into a scene target, that scene resolved and scaled into the
 * frame or capture target, then the GUI on top. BeginFrame picks the targets, DrawCamera and
 * DrawGui fill them, and EndFrame completes the scene and writes a requested screenshot; Present
 * then copies the frame to the window. The flag samplesAhead links the stages: it says the
 * cameras' work has yet to reach the final target. The frame governor's verdict sets the sample
 * count and scene size when the next frame begins.
 */
#include "backends/desktop/GlScreen.h"

#include "backends/desktop/DesktopGraphics.h"
#include "backends/desktop/Gl.h"
#include "backends/desktop/SceneSamples.h"
#include "engine/World.h"

#include <algorithm>
#include <cstdio>

GlScreen::GlScreen(FrameGovernor::Measure measure)
    : graphics(std::make_unique<DesktopGraphics>()), governor(measure) {}

// Defined here because unique_ptr needs the complete DesktopGraphics to delete it.
GlScreen::~GlScreen() = default;

namespace {
bool FitsTheDriver(ScreenSize size, std::string& error) {
    GLint largest = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The tightest limit counts: a renderbuffer limit of 16384 with a viewport limit of 8192 by
    // 8192 gives 8192.
    int side = std::min({largest, viewport[0], viewport[1]});
    if (std::max(size.width, size.height) <= side)
        return true;
    error = "--size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
            " is more than the GL driver draws (" + std::to_string(side) + " a side at most)";
    return false;
}
} // namespace

bool GlScreen::Init(const std::string& fontPath, ScreenSize size, std::string& error) {
    if (!FitsTheDriver(size, error))
        return false;
    if (!graphics->font.Open(fontPath, error) || !graphics->scene.Init(error) || !graphics->gui.Init(error))
        return false;
    graphics->frame.Resize(size.width, size.height);
    ChooseSceneSamples();
    return true;
}

void GlScreen::ChooseSceneSamples() {
    GLint offered = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &offered);
    sceneSamples = SceneSamples(offered);
    if (sceneSamples == 1)
        DrawWithoutMultisampling("the GL driver offers " + std::to_string(offered) +
                                 " samples a pixel at most");
}

void GlScreen::DrawWithoutMultisampling(const std::string& reason) {
    sceneSamples = 1;
    graphics->multisampled.Release();
    Report("no " + std::to_string(WantedSceneSamples) + "x multisampling (" + reason +
           "): 3D edges are drawn unsmoothed");
}

void GlScreen::SetSmoothEdges(SmoothEdgesMode mode) {
    governor.SetMode(mode);
}

void GlScreen::FrameTook(double now, double seconds, int targetFrameRate) {
    // A rate of zero or less leaves the governor's earlier budget in place.
    if (targetFrameRate > 0)
        governor.SetBudget(1.0 / targetFrameRate);
    // No world is at hand here, so the news waits for the next DrawCamera to log it.
    if (governor.Observe(now, seconds))
        qualityNews = true;
}

size_t GlScreen::CachedMeshCount() const {
    return graphics->scene.Meshes().Size();
}

size_t GlScreen::CachedTextureCount() const {
    return graphics->textures.Size();
}

RenderTarget& GlScreen::Target() {
    return activeCapture ? graphics->capture : graphics->frame;
}

float GlScreen::Scale() const {
    return activeCapture ? static_cast<float>(activeCapture->scale) : 1.0f;
}

void GlScreen::BeginFrame(ScreenSize size) {
    ++frame;
    graphics->frame.Resize(size.width, size.height);
    // The request is taken by this one frame. This comes before Target, Scale and SceneScale are
    // used, since all three read activeCapture.
    activeCapture = std::exchange(pendingCapture, std::nullopt);
    RenderTarget& target = Target();
    int scale = activeCapture ? activeCapture->scale : 1;
    // An 800x600 frame captured at scale 2 is drawn at 1600x1200.
    target.Resize(size.width * scale, size.height * scale);
    base = &SceneBase(target);
    if (SceneSamplesDrawn() == 1)
        graphics->multisampled.Release();
    // A capture at scale 1 may still be multisampled; a larger one goes straight into its base. If
    // the multisampled target cannot be made, the base serves instead.
    scene = Multisampled() && PrepareMultisampled(*base) ? &graphics->multisampled : base;
    // The scene's depth is that of the target the cameras draw into.
    target.SetDepth(scene == &target);
    // A smaller base needs depth only when the cameras draw into it directly, not when it just
    // receives resolved samples.
    if (base != &target)
        base->SetDepth(scene == base);
    sceneStarted = samplesAhead = false;
}

RenderTarget& GlScreen::SceneBase(RenderTarget& target) {
    RenderTarget& reduced = graphics->reduced;
    float share = SceneScale();
    if (share >= 1) {
        reduced.Release();
        return target;
    }
    // The casts round down: a share of 0.75 turns 1280x720 into 960x540.
    reduced.Resize(static_cast<int>(target.Width() * share), static_cast<int>(target.Height() * share));
    return reduced;
}

bool GlScreen::PrepareMultisampled(const RenderTarget& like) {
    if (graphics->multisampled.Resize(like.Width(), like.Height(), sceneSamples))
        return true;
    // This also sets sceneSamples to 1, so later frames do not try again.
    DrawWithoutMultisampling("the driver cannot draw into a multisampled framebuffer");
    return false;
}

// The frame's scene starts black, unless its first camera clears colour and depth itself.
void GlScreen::StartScene(const Camera* first) {
    if (sceneStarted)
        return;
    sceneStarted = true;
    // Even a scene with nothing but its clear has to be carried over to the final target when the
    // cameras draw elsewhere.
    samplesAhead = scene != &Target();
    if (first && first->clearMode == ClearMode::SolidColor)
        return;
    scene->Bind();
    // glClear leaves depth alone while the depth mask is off, and earlier drawing may have left it
    // off.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Before the frame target is drawn on or read: the cameras' samples are resolved, and a smaller
// scene scaled up, into it once, however many cameras drew (each one after the first draws over
// what the first left).
void GlScreen::FinishScene() {
    // ReadScreen can come here before the first BeginFrame, when no scene is chosen yet.
    if (!scene)
        return;
    // A frame without cameras still gets its black background.
    StartScene(nullptr);
    // Taking the flag down makes repeated calls free until another camera draws.
    if (!std::exchange(samplesAhead, false))
        return;
    // Up to two copies: samples at 960x540 resolve into a base of the same size, which is then
    // scaled up to a 1280x720 target. At full size the base is the target and the second copy
    // falls away.
    if (scene != base)
        scene->CopyInto(*base);
    if (base != &Target())
        base->CopyInto(Target());
}

void GlScreen::DrawCamera(World& world, Camera& camera) {
    frameWorld = &world;
    if (std::exchange(qualityNews, false))
        world.GetLog().Info(governor.Reason());
    StartScene(&camera);
    scene->Bind();
    graphics->scene.Draw(world, camera, scene->Width(), scene->Height(), Scale() * SceneScale(), frame);
    // Set again after each camera, since a GUI pass or a screen read in between may have resolved
    // the scene already.
    samplesAhead = scene != &Target();
}

void GlScreen::DrawGui(const std::vector<GuiCall>& calls) {
    FinishScene();
    RenderTarget& target = Target();
    target.Bind();
    graphics->gui.Draw(calls, target.Width(), target.Height(), Scale(), frame);
}

void GlScreen::EndFrame() {
    // Needed for frames without a GUI pass, and before the capture is read.
    FinishScene();
    if (activeCapture)
        FinishCapture();
    graphics->scene.Sweep(frame);
    graphics->textures.Sweep(frame);
    // Later reports go to stderr rather than through a pointer to a world that may be gone.
    frameWorld = nullptr;
}

void GlScreen::FinishCapture() {
    RenderTarget &capture = graphics->capture, &screen = graphics->frame;
    std::string error;
    if (!capture.ReadAll().WritePng(activeCapture->path, error))
        Report("screenshot not written: " + error);
    // The screen shows the same frame, brought down to its size.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, capture.Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen.Framebuffer());
    glBlitFramebuffer(0, 0, capture.Width(), capture.Height(), 0, 0, screen.Width(), screen.Height(),
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // From here Target is the ordinary frame again and Scale is 1.
    activeCapture.reset();
}

void GlScreen::Report(const std::string& warning) {
    if (frameWorld)
        frameWorld->GetLog().Warning(warning);
    else
        std::fprintf(stderr, "kelpira: warning: %s\n", warning.c_str());
}

bool GlScreen::DrawStraightToWindow() {
    GLint depth = 0, stencil = 0, sampleBuffers = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencil);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // A driver may answer an error for an attachment it does not have.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (depth < 24 || stencil < 8 || sampleBuffers != 0)
        return false;
    graphics->frame.BecomeTheWindow();
    straightToWindow = true;
    return true;
}

void GlScreen::Present(ScreenSize size) {
    if (straightToWindow)
        return;
    const RenderTarget& screen = graphics->frame;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, size.width, size.height);
    glBlitFramebuffer(0, 0, screen.Width(), screen.Height(), 0, 0, size.width, size.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

Image GlScreen::RenderCameraToImage(World& world, Camera& camera, ScreenSize size) {
    BoundTargetGuard keep;
    RenderTarget& image = graphics->image;
    image.Resize(size.width, size.height);
    image.Bind();
    glDepthMask(GL_TRUE);
    // Alpha starts at 0, so what nothing covers stays transparent unless the camera clears it,
    // unlike the opaque black of the screen.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    graphics->scene.Draw(world, camera, image.Width(), image.Height(), 1, frame);
    return image.ReadAll();
}

Image GlScreen::ReadScreen(Rect rect) {
    BoundTargetGuard keep;
    // A read between cameras and GUI would otherwise miss the views still waiting in the scene
    // target.
    FinishScene();
    return graphics->frame.Read(rect);
}

bool GlScreen::RequestCapture(const std::filesystem::path& path, int scale, ScreenSize size,
                              std::string& error) {
    if (scale < 1) {
        error = "the screenshot scale must be 1 or more";
        return false;
    }
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // The longer side decides: 1920 at 9x makes 17280, too much for a limit of 16384.
    if (static_cast<long>(std::max(size.width, size.height)) * scale > largest) {
        error = "a screenshot at " + std::to_string(scale) + "x is larger than the GPU can draw";
        return false;
    }
    std::error_code ignored;
    // Checked now because the file is written only at EndFrame, too late to answer the caller. A
    // bare file name has no parent and passes.
    if (path.has_parent_path() && !std::filesystem::is_directory(path.parent_path(), ignored)) {
        error = "no such folder: " + path.parent_path().string();
        return false;
    }
    // A second request before the next BeginFrame replaces the first.
    pendingCapture = Capture{path, scale};
    return true;
}
