/*
 * Builds, resizes, draws into and reads back a GL framebuffer, or acts as the window's own, which
 * is framebuffer 0. Resize makes the buffers and must come before Bind, CopyInto or Read are of
 * use; Release zeroes the handles, and a zero handle is how Resize, SetDepth and Read tell that
 * nothing is built. Binds are not undone here, so a caller that needs its own framebuffer and
 * viewport back can hold a BoundTargetGuard around these calls.
 */
#include "backends/desktop/RenderTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Release() {
    if (framebuffer)
        glDeleteFramebuffers(1, &framebuffer);
    if (color)
        glDeleteRenderbuffers(1, &color);
    if (depth)
        glDeleteRenderbuffers(1, &depth);
    // Zero handles make a second Release harmless and send the next Resize past its unchanged-size
    // check. The sample count, depth wish and window flag stay.
    framebuffer = color = depth = 0;
    width = height = 0;
}

namespace {
GLuint MakeRenderbuffer(GLenum format, int width, int height, int samples) {
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return renderbuffer;
}
} // namespace

void RenderTarget::BecomeTheWindow() {
    Release();
    // Release has left framebuffer at 0, GL's name for the window's own, so Bind and CopyInto work
    // unchanged.
    window = true;
}

bool RenderTarget::Resize(int newWidth, int newHeight, int newSamples) {
    newWidth = std::max(newWidth, 1);
    newHeight = std::max(newHeight, 1);
    if (window) {
        width = newWidth;
        height = newHeight;
        return true;
    }
    if (framebuffer && newWidth == width && newHeight == height && newSamples == samples)
        return true;
    Release();
    width = newWidth;
    height = newHeight;
    samples = newSamples;
    color = MakeRenderbuffer(GL_RGBA8, width, height, samples);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depthWanted)
        AttachDepth();
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    // Fresh storage has undefined content, hence the clear to opaque black. The target stays
    // bound, with its full viewport.
    glClearColor(0, 0, 0, 1);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

// With the framebuffer bound.
void RenderTarget::AttachDepth() {
    // With a stencil: the scene marks where a cover is nearest in it.
    depth = MakeRenderbuffer(GL_DEPTH24_STENCIL8, width, height, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void RenderTarget::SetDepth(bool wanted) {
    // Remembered even when nothing can be attached yet, because Resize reads it when it builds the
    // framebuffer.
    depthWanted = wanted;
    if (window || !framebuffer || wanted == (depth != 0))
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (wanted) {
        AttachDepth();
        glClear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &depth);
    depth = 0;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

void RenderTarget::CopyInto(const RenderTarget& single) const {
    // GL resolves multisampled colour only between equal sizes, where the filter has nothing to
    // blend; GL_LINEAR is for scaling single-sample pixels.
    bool sameSize = width == single.width && height == single.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, single.framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, single.width, single.height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
}

Image RenderTarget::Read(Rect rect) const {
    // The edges are rounded, not the size, so neighbouring rectangles meet without gap or overlap:
    // x 10.4 and width 20.2 give 10 to 31, cut to 10 to 25 in a target 25 wide.
    int x0 = std::clamp(static_cast<int>(std::lround(rect.x)), 0, width);
    int y0 = std::clamp(static_cast<int>(std::lround(rect.y)), 0, height);
    int x1 = std::clamp(static_cast<int>(std::lround(rect.x + rect.width)), 0, width);
    int y1 = std::clamp(static_cast<int>(std::lround(rect.y + rect.height)), 0, height);
    if ((!framebuffer && !window) || x1 <= x0 || y1 <= y0)
        return {};
    Image image(x1 - x0, y1 - y0);
    std::vector<uint8_t> rows(image.Bytes().size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom-up; the image's top-down.
    size_t stride = static_cast<size_t>(image.Width()) * 4;
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(&image.Bytes()[y * stride], &rows[(image.Height() - 1 - y) * stride], stride);
    return image;
}

BoundTargetGuard::BoundTargetGuard() {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
}

BoundTargetGuard::~BoundTargetGuard() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    // The viewport belongs to the GL context, not to the framebuffer, so binding alone would not
    // bring it back.
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
