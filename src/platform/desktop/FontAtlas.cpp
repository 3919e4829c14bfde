/*
 * Draws glyphs on demand into one square single-channel texture and remembers where each one went.
 * Get looks in the ASCII table or the map, and on a miss Rasterise renders the glyph with
 * FreeType, Place finds room for it and the pixels are uploaded. Nothing is evicted, so once the
 * texture is full new glyphs get an advance but no picture.
 */
#include "platform/desktop/FontAtlas.h"

#include <algorithm>
#include <vector>

namespace {
// Aims for about 16 glyphs a row: size 20 needs 320 and gets 512, and size 256 reaches the 4096
// cap.
int AtlasSide(int pixelSize) {
    int side = 256;
    while (side < pixelSize * 16 && side < 4096)
        side *= 2;
    return side;
}
} // namespace

FontAtlas::FontAtlas(FT_Face face, int pixelSize)
    : face(face), pixelSize(pixelSize), side(AtlasSide(pixelSize)) {
    // The metrics below belong to the size last set on the face, so ours is set first. FreeType
    // gives them in 64ths of a pixel.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    ascender = static_cast<float>(face->size->metrics.ascender) / 64;
    descender = static_cast<float>(face->size->metrics.descender) / 64;
    lineHeight = static_cast<float>(face->size->metrics.height) / 64;
    // Uploading zeros keeps the padding between glyphs blank; glTexImage2D without data would
    // leave it undefined.
    std::vector<unsigned char> empty(static_cast<size_t>(side) * side, 0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

FontAtlas::~FontAtlas() {
    glDeleteTextures(1, &texture);
}

const FontAtlas::Glyph& FontAtlas::Get(char32_t codepoint) {
    if (codepoint < ascii.size()) {
        std::optional<Glyph>& slot = ascii[codepoint];
        if (!slot)
            slot = Rasterise(codepoint);
        return *slot;
    }
    auto found = glyphs.find(codepoint);
    if (found != glyphs.end())
        return found->second;
    // A glyph that fails to load is stored as well, so it is not tried again on each draw.
    return glyphs.emplace(codepoint, Rasterise(codepoint)).first->second;
}

bool FontAtlas::Place(int width, int height, int& x, int& y) {
    // Shelves, left to right, top to bottom, with a pixel of padding so linear filtering stays clean.
    if (shelfX + width + 1 > side) {
        shelfX = 1;
        shelfY += shelfHeight + 1;
        shelfHeight = 0;
    }
    // The second test catches a glyph too wide even for an empty shelf, which needs one pixel of
    // padding on both sides.
    if (shelfY + height + 1 > side || width + 2 > side)
        return false;
    x = shelfX;
    y = shelfY;
    shelfX += width + 1;
    shelfHeight = std::max(shelfHeight, height);
    return true;
}

FontAtlas::Glyph FontAtlas::Rasterise(char32_t codepoint) {
    Glyph glyph;
    // The face is shared by every size; set ours before rendering.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = static_cast<float>(slot->advance.x) / 64;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    int x = 0, y = 0;
    // A space has no bitmap but returns with its advance set, so the text still moves on.
    if (bitmap.width == 0 || bitmap.rows == 0 ||
        !Place(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), x, y))
        return glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Bitmap rows may be padded; at one byte a pixel the pitch is also the row length in pixels.
    // It is put back to 0 below because this state would skew later texture uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap.pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, glyph.width, glyph.height, GL_RED, GL_UNSIGNED_BYTE,
                    bitmap.buffer);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    float size = static_cast<float>(side);
    // Texture coordinates are fractions of the side: x = 1 and width 10 in a 256 texture give u0 =
    // 1/256 and u1 = 11/256.
    glyph.u0 = x / size;
    glyph.v0 = y / size;
    glyph.u1 = (x + glyph.width) / size;
    glyph.v1 = (y + glyph.height) / size;
    return glyph;
}
