#pragma once
#include "backends/desktop/FlatBatch.h"
#include "backends/desktop/Font.h"
#include "backends/desktop/GlProgram.h"
#include "backends/desktop/Shaders.h"
#include "engine/Gui.h"

#include <glm/mat4x4.hpp>

#include <string>
#include <vector>

class TextureCache;

// Draws the frame's GUI calls over the bound framebuffer: top-left origin, one pixel per unit
// (times pixelScale for scaled captures, which also rasterises text at the larger size).
class GuiRenderer {
  public:
    GuiRenderer(TextureCache& textures, Font& font) : textures(textures), font(font) {}

    bool Init(std::string& error);
    void Draw(const std::vector<GuiCall>& calls, int width, int height, float pixelScale, uint64_t frame);

    static constexpr int DefaultFontSize = 16;

  private:
    void DrawTexture(const GuiCall& call, Rect rect, uint64_t frame);
    void DrawBox(Rect rect, Color color);
    void DrawRect(Rect rect, Color color);
    void DrawText(const GuiCall& call, Rect rect, float pixelScale);
    // The glyph quads in scratch, first as a ring in the outline colour, offset all around.
    void DrawOutline(Color shown, float fontPixels);

    TextureCache& textures;
    Font& font;
    GlProgram program;
    FlatUniforms uniforms;
    glm::mat4 projection{1};
    FlatBatch batch;
    std::vector<FlatVertex> scratch;
};
