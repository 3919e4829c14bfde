/*
 * Opens one FreeType face and hands out a glyph atlas for each pixel size, built on first request
 * and kept until the font is destroyed. The atlases share the face, so Open must succeed before
 * Atlas is called. DecodeUtf8 turns text into the codepoints that an atlas is asked for.
 */
#include "platform/desktop/Font.h"

#include <algorithm>
#include <filesystem>

Font::~Font() {
    // Torn down in reverse order of dependence: atlases use the face, and the face belongs to the
    // library.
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
    // Sizes outside the range share the atlas at its end, so 2 and 4 give the same one.
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto& atlas = atlases[pixelSize];
    if (!atlas)
        atlas = std::make_unique<FontAtlas>(face, pixelSize);
    return *atlas;
}

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        // The mask keeps the lead byte's payload bits. For the bytes C3 A9, extra is 1, C3 & 1F
        // gives 3, and (3 << 6) | 29 gives E9, which is é.
        char32_t codepoint = extra == 0 ? byte : byte & (0x3F >> extra);
        bool valid = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; k <= extra && valid; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        if (!valid) {
            // A broken or cut-off sequence yields its first byte as a codepoint and moves on by
            // one, so decoding recovers at the next good character.
            out.push_back(byte);
            ++i;
            continue;
        }
        out.push_back(codepoint);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}
