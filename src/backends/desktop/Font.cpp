/*
 * Opens one font face and hands out a glyph atlas per pixel size, built on first request. Open
 * must succeed before Atlas is called, since the atlases render through this face.
 */
#include "backends/desktop/Font.h"

#include "engine/TextMetrics.h"

#include <algorithm>
#include <filesystem>

Font::~Font() {
    // The atlases hold the face, so they go before it.
    atlases.clear();
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
}

bool Font::Open(const std::string& path, std::string& error) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        error = "GUI font not found: " + path;
        return false;
    }
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        error = "GUI font cannot be read: " + path;
        return false;
    }
    return true;
}

FontAtlas& Font::Atlas(int pixelSize) {
    // Sizes beyond a bound share that bound's atlas.
    pixelSize = std::clamp(pixelSize, MinFontPixelSize, MaxFontPixelSize);
    auto& atlas = atlases[pixelSize];
    if (!atlas)
        atlas = std::make_unique<FontAtlas>(face, pixelSize);
    return *atlas;
}
