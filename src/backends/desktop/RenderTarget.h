#pragma once
#include "engine/Image.h"
#include "engine/Math.h"

#include "backends/desktop/Gl.h"

// An offscreen framebuffer: RGBA8 colour and 24-bit depth, resized on demand, with one sample a
// pixel or several (multisampled, to be resolved into a single-sample target before it is read).
// A target that only receives resolved colour can do without its depth.
class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Keeps the content when the size and the samples are unchanged; false when the driver cannot
    // draw into the framebuffer made.
    bool Resize(int width, int height, int samples = 1);
    // From now on the target is the window's own framebuffer, with the depth and stencil the window
    // was made with: a resize only takes the window's size, and its pixels last until the swap.
    void BecomeTheWindow();
    // Adds a cleared depth buffer or frees it, keeping the colour; a resize makes it again.
    void SetDepth(bool wanted);
    void Bind() const;
    // Averages this target's samples into the other's pixels, of the same size; or, one sample a
    // pixel, scales this target's pixels smoothly to the other's size.
    void CopyInto(const RenderTarget& single) const;
    GLuint Framebuffer() const { return framebuffer; }
    int Width() const { return width; }
    int Height() const { return height; }

    // A rectangle with its origin bottom-left, clipped to the target; the image has row 0 at the top.
    Image Read(Rect rect) const;
    Image ReadAll() const { return Read({0, 0, static_cast<float>(width), static_cast<float>(height)}); }
    // Frees the GPU's memory; the next Resize makes the target again.
    void Release();

  private:
    void AttachDepth();

    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 1;
    bool window = false;
    bool depthWanted = true;
};

// The framebuffer and viewport in use, put back when this goes out of scope.
class BoundTargetGuard {
  public:
    BoundTargetGuard();
    ~BoundTargetGuard();
    BoundTargetGuard(const BoundTargetGuard&) = delete;
    BoundTargetGuard& operator=(const BoundTargetGuard&) = delete;

  private:
    GLint framebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
};
