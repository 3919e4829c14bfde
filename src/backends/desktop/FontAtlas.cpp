#include "backends/desktop/FontAtlas.h"

#include <algorithm>
#include <vector>

namespace {
int AtlasSide(int pixelSize) {
    int side = 256;
    while (side < pixelSize * 16 && side < 4096)
        side *= 2;
    return side;
}

// Room for one shelf of the size's glyphs to begin with. A power of two, as the side is, so that
// the texture coordinates of a glyph differ between heights by a power of two: exactly.
int FirstRows(int pixelSize, int side) {
    int rows = 16;
    while (rows < pixelSize + 2 && rows < side)
        rows *= 2;
    return rows;
}
} // namespace

FontAtlas::FontAtlas(FT_Face face, int pixelSize)
    : face(face), pixelSize(pixelSize), side(AtlasSide(pixelSize)), rows(FirstRows(pixelSize, side)) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    ascender = static_cast<float>(face->size->metrics.ascender) / 64;
    descender = static_cast<float>(face->size->metrics.descender) / 64;
    lineHeight = static_cast<float>(face->size->metrics.height) / 64;
    glGenTextures(1, &texture);
    MakeStorage();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

FontAtlas::~FontAtlas() {
    glDeleteTextures(1, &texture);
}

// Cleared texels of the current size, with the texture left bound.
void FontAtlas::MakeStorage() {
    std::vector<unsigned char> empty(static_cast<size_t>(side) * rows, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, rows, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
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
    return glyphs.emplace(codepoint, Rasterise(codepoint)).first->second;
}

bool FontAtlas::Place(Glyph& glyph, bool& grew) {
    // Shelves, left to right, top to bottom, with a pixel of padding so linear filtering stays clean.
    if (shelfX + glyph.width + 1 > side) {
        shelfX = 1;
        shelfY += shelfHeight + 1;
        shelfHeight = 0;
    }
    if (shelfY + glyph.height + 1 > side || glyph.width + 2 > side)
        return false;
    for (; shelfY + glyph.height + 1 > rows; grew = true)
        Grow();
    glyph.x = shelfX;
    glyph.y = shelfY;
    shelfX += glyph.width + 1;
    shelfHeight = std::max(shelfHeight, glyph.height);
    return true;
}

// Twice the rows, the glyphs drawn again where they were: the face renders them anew rather than
// the driver reading the old texture back.
void FontAtlas::Grow() {
    rows = std::min(rows * 2, side);
    MakeStorage();
    auto redraw = [this](char32_t codepoint, Glyph& glyph) {
        if (glyph.width > 0 && FT_Load_Char(face, codepoint, FT_LOAD_RENDER) == 0)
            Upload(face->glyph->bitmap, glyph);
    };
    for (char32_t codepoint = 0; codepoint < ascii.size(); ++codepoint)
        if (ascii[codepoint])
            redraw(codepoint, *ascii[codepoint]);
    for (auto& [codepoint, glyph] : glyphs)
        redraw(codepoint, glyph);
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
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.height = static_cast<int>(slot->bitmap.rows);
    bool grew = false;
    if (glyph.width == 0 || glyph.height == 0 || !Place(glyph, grew)) {
        glyph.width = glyph.height = 0;
        return glyph;
    }
    // Growing drew the other glyphs through the face's one slot.
    if (grew)
        FT_Load_Char(face, codepoint, FT_LOAD_RENDER);
    Upload(slot->bitmap, glyph);
    return glyph;
}

// The bitmap into the glyph's place, and the glyph's coordinates for the atlas's size.
void FontAtlas::Upload(const FT_Bitmap& bitmap, Glyph& glyph) const {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap.pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, glyph.x, glyph.y, glyph.width, glyph.height, GL_RED, GL_UNSIGNED_BYTE,
                    bitmap.buffer);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    float width = static_cast<float>(side), height = static_cast<float>(rows);
    glyph.u0 = glyph.x / width;
    glyph.v0 = glyph.y / height;
    glyph.u1 = (glyph.x + glyph.width) / width;
    glyph.v1 = (glyph.y + glyph.height) / height;
}
