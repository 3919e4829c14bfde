#pragma once
#include "backends/desktop/Gl.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <map>
#include <optional>

// The glyphs of one face at one pixel size, rasterised on first use into a single-channel texture.
// ASCII glyphs take no allocation, so that a steady frame of text takes none either. The texture
// has its full width from the start and only the rows its glyphs fill: it doubles its rows when a
// glyph needs more, up to a square, and every glyph's v then changes.
class FontAtlas {
  public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;
        int left = 0, top = 0; // bearing from the pen position on the baseline, y up
        float advance = 0;
        int x = 0, y = 0; // top-left texel in the atlas
    };

    FontAtlas(FT_Face face, int pixelSize);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    const Glyph& Get(char32_t codepoint);
    float Ascender() const { return ascender; }
    float Descender() const { return descender; } // negative: below the baseline
    float LineHeight() const { return lineHeight; }
    GLuint Texture() const { return texture; }

  private:
    Glyph Rasterise(char32_t codepoint);
    bool Place(Glyph& glyph, bool& grew);
    void MakeStorage();
    void Grow();
    void Upload(const FT_Bitmap& bitmap, Glyph& glyph) const;

    FT_Face face;
    int pixelSize;
    int side;
    int rows;
    float ascender = 0, descender = 0, lineHeight = 0;
    GLuint texture = 0;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    std::array<std::optional<Glyph>, 128> ascii; // the usual text, found without a search
    std::map<char32_t, Glyph> glyphs;
};
