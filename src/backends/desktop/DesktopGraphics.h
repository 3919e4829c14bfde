#pragma once
#include "backends/desktop/Font.h"
#include "backends/desktop/GuiRenderer.h"
#include "backends/desktop/RenderTarget.h"
#include "backends/desktop/SceneRenderer.h"
#include "backends/desktop/TextureCache.h"

// Everything the desktop backend holds on the GPU, made once the GL context is current and freed
// (in reverse order) while it still is.
struct DesktopGraphics {
    Font font;
    TextureCache textures;
    SceneRenderer scene{textures};
    GuiRenderer gui{textures, font};
    RenderTarget frame;        // the window's frame, kept after the swap for ReadScreen
    RenderTarget capture;      // a frame drawn at a larger scale for a screenshot
    RenderTarget image;        // a camera rendered on demand
    RenderTarget multisampled; // the cameras' 3D scene, resolved into the frame or a capture
    RenderTarget reduced;      // the cameras' 3D scene drawn smaller, scaled up into the frame
};
