/*
 * Paints a frame's list of GUI calls with one flat shader, in list order, so later calls cover
 * earlier ones. Draw sets the GL state and projection, scales each rectangle to pixels and passes
 * it on as a texture, a button box or text. Rectangles and text both build their quads in the
 * shared scratch vector and leave the colour to a uniform, so the same glyph quads can serve as
 * outline and then as fill. Init must have succeeded before Draw, and both need a current GL
 * context.
 */
#include "backends/desktop/GuiRenderer.h"

#include "backends/desktop/Shaders.h"
#include "backends/desktop/TextureCache.h"
#include "engine/TextMetrics.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {
// A button's box: dark, translucent, so the scene shows through.
constexpr Color ButtonBox{0.1f, 0.1f, 0.1f, 0.45f};

// Alpha is multiplied too: the box's 0.45 under a tint alpha of 0.5 gives 0.225.
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Rect Scaled(Rect rect, float scale) {
    return {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

// Each codepoint of text[start, end), carriage returns left out.
template <class Call> void ForEachCodepoint(const std::string& text, size_t start, size_t end, Call&& call) {
    // The loop has no step of its own: NextCodepoint moves i past the bytes it reads.
    for (size_t i = start; i < end;) {
        char32_t c = NextCodepoint(text, i);
        if (c != U'\r')
            call(c);
    }
}

float LineWidth(FontAtlas& atlas, const std::string& text, size_t start, size_t end) {
    float width = 0;
    ForEachCodepoint(text, start, end, [&](char32_t c) { width += atlas.Get(c).advance; });
    return width;
}

float LineStart(Rect rect, float width, TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Left:
        return rect.x;
    case TextAlignment::Right:
        return rect.x + rect.width - width;
    case TextAlignment::Center:
        break;
    }
    return rect.x + (rect.width - width) / 2;
}
} // namespace

bool GuiRenderer::Init(std::string& error) {
    if (!program.Build(FlatVertexShader, FlatFragmentShader, error))
        return false;
    uniforms = FlatUniforms(program);
    return true;
}

void GuiRenderer::Draw(const std::vector<GuiCall>& calls, int width, int height, float pixelScale,
                       uint64_t frame) {
    if (calls.empty())
        return;
    glViewport(0, 0, width, height);
    // Without a depth test, the order of the calls alone decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    SetPolygonOutline(false);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5 over
    // 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program.Use();
    // Bottom is the height and top is 0, which flips y: row 0 lands at the top of the viewport.
    projection = glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
    GlProgram::Set(uniforms.matrix, projection);
    GlProgram::Set(uniforms.texture, 0);
    for (const GuiCall& call : calls) {
        Rect rect = Scaled(call.rect, pixelScale);
        if (call.op == GuiCall::Op::Texture) {
            DrawTexture(call, rect, frame);
            continue;
        }
        if (call.op == GuiCall::Op::Button && call.buttonBox)
            DrawBox(rect, Multiply(ButtonBox, call.tint));
        DrawText(call, rect, pixelScale);
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GuiRenderer::DrawTexture(const GuiCall& call, Rect rect, uint64_t frame) {
    if (!call.texture)
        return;
    textures.Bind(call.texture, false, frame);
    DrawRect(rect, call.tint);
}

void GuiRenderer::DrawBox(Rect rect, Color color) {
    // A white texture leaves the colour as it is, so a plain fill can share DrawRect with images.
    textures.BindWhite();
    DrawRect(rect, color);
}

// The bound texture stretched over the rectangle, times the colour.
void GuiRenderer::DrawRect(Rect rect, Color color) {
    const Vec3 corners[4] = {{rect.x, rect.y, 0},
                             {rect.x + rect.width, rect.y, 0},
                             {rect.x + rect.width, rect.y + rect.height, 0},
                             {rect.x, rect.y + rect.height, 0}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    scratch.clear();
    // The vertices stay white because the colour comes from the uniform set below.
    AppendQuad(scratch, corners, uvs, colors::White);
    GlProgram::Set(uniforms.coverage, 0);
    GlProgram::Set(uniforms.color, color);
    batch.Draw(scratch);
}

void GuiRenderer::DrawText(const GuiCall& call, Rect rect, float pixelScale) {
    if (call.text.empty())
        return;
    int size = call.fontSize > 0 ? call.fontSize : DefaultFontSize;
    // The atlas is made for the final pixel size, so scaled text is not a stretched bitmap: size
    // 16 at scale 1.5 uses a 24 pixel atlas.
    FontAtlas& atlas = font.Atlas(static_cast<int>(std::lround(size * pixelScale)));
    const std::string& text = call.text;
    // Every glyph is in the atlas before the first quad takes its coordinates: a glyph that makes
    // the atlas grow moves the others' v.
    ForEachCodepoint(text, 0, text.size(), [&](char32_t c) { atlas.Get(c); });
    auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    // The block of lines is centred vertically in the rectangle.
    float blockHeight = (lines - 1) * atlas.LineHeight() + atlas.Ascender() - atlas.Descender();
    // The descender is negative below the baseline. With two lines, line height 20, ascender 15
    // and descender -5 the block is 40 high; in a rectangle 100 high at y 0 the baselines fall at
    // 45 and 65.
    float baseline = rect.y + (rect.height - blockHeight) / 2 + atlas.Ascender();

    scratch.clear();
    // Lines are the byte ranges between newlines: no UTF-8 sequence holds a newline byte.
    for (size_t start = 0; start <= text.size();) {
        // The last line has no newline, so find's npos is cut to the text's size. A trailing
        // newline still yields one empty last line, matching the count above.
        size_t end = std::min(text.find('\n', start), text.size());
        float pen = LineStart(rect, LineWidth(atlas, text, start, end), call.alignment);
        ForEachCodepoint(text, start, end, [&](char32_t c) {
            const FontAtlas::Glyph& glyph = atlas.Get(c);
            // Quads sit on whole pixels, but pen itself keeps its fraction, so rounding errors do
            // not add up along the line.
            float x = std::round(pen + glyph.left), y = std::round(baseline - glyph.top);
            const Vec3 corners[4] = {{x, y, 0},
                                     {x + glyph.width, y, 0},
                                     {x + glyph.width, y + glyph.height, 0},
                                     {x, y + glyph.height, 0}};
            const Vec2 uvs[4] = {
                {glyph.u0, glyph.v0}, {glyph.u1, glyph.v0}, {glyph.u1, glyph.v1}, {glyph.u0, glyph.v1}};
            // A glyph without width needs no quad and only moves the pen.
            if (glyph.width > 0)
                AppendQuad(scratch, corners, uvs, colors::White);
            pen += glyph.advance;
        });
        baseline += atlas.LineHeight();
        start = end + 1;
    }
    GlProgram::Set(uniforms.coverage, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.Texture());
    Color shown = call.ShownTextColor();
    // The outline goes first so that the fill covers its inner part.
    if (call.outlined)
        DrawOutline(shown, static_cast<float>(size) * pixelScale);
    GlProgram::Set(uniforms.color, shown);
    batch.Draw(scratch);
}

void GuiRenderer::DrawOutline(Color shown, float fontPixels) {
    // About a sixteenth of the size: thick enough to read as a ring, thin enough to keep the counters open.
    float radius = std::max(1.0f, std::round(fontPixels / 16));
    // The diagonal steps are shortened to keep the ring round: 48 pixel text has radius 3 and
    // diagonal 2.
    float diagonal = std::round(radius * 0.7071f);
    const Vec2 offsets[8] = {{radius, 0},           {-radius, 0},          {0, radius},
                             {0, -radius},          {diagonal, diagonal},  {-diagonal, diagonal},
                             {diagonal, -diagonal}, {-diagonal, -diagonal}};
    GlProgram::Set(uniforms.color, LegibleOutline(shown));
    for (Vec2 offset : offsets) {
        // The shift is applied before the projection, so the offsets are in pixels.
        GlProgram::Set(uniforms.matrix, glm::translate(projection, glm::vec3(offset.x, offset.y, 0)));
        batch.Draw(scratch);
    }
    // The fill and the calls after it expect the unshifted matrix.
    GlProgram::Set(uniforms.matrix, projection);
}
