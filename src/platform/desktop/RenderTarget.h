#pragma once
#include "platform/Image.h"
#include "platform/Math.h"

#include "platform/desktop/Gl.h"

// An offscreen framebuffer: RGBA8 colour and 24-bit depth, resized on demand.
class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Keeps the content when the size is unchanged.
    void Resize(int width, int height);
    void Bind() const;
    GLuint Framebuffer() const { return framebuffer; }
    int Width() const { return width; }
    int Height() const { return height; }

    // A rectangle with its origin bottom-left, clipped to the target; the image has row 0 at the top.
    Image Read(Rect rect) const;
    Image ReadAll() const { return Read({0, 0, static_cast<float>(width), static_cast<float>(height)}); }

  private:
    void Release();

    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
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
