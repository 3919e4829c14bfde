/*
 * Adds up text widths from FreeType's glyph advances. Open builds the library and face as one
 * owned Face, and gives up with a message at the first failure. Width then decodes the text and
 * asks Advance for each glyph, which falls back on Measure when neither cache holds it. Although
 * these methods are const, they write to the caches and change the face's current size and glyph,
 * so calls on one instance must not overlap between threads.
 */
#include "engine/TextMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#ifndef KELPIRA_FONT
#define KELPIRA_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

char32_t NextCodepoint(const std::string& text, size_t& i) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // Keeps the lead byte's payload bits: for E2 82 AC, extra is 2, the mask 0x0F leaves 2, and
    // the two following bytes bring it to 0x20AC.
    char32_t codepoint = extra == 0 ? byte : byte & (0x3F >> extra);
    // The whole sequence must fit before its later bytes are read; i itself must already be inside
    // the text.
    bool valid = i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; k <= extra && valid; ++k) {
        auto next = static_cast<unsigned char>(text[i + k]);
        valid = (next & 0xC0) == 0x80;
        codepoint = (codepoint << 6) | (next & 0x3F);
    }
    if (!valid) {
        // Only the lead byte is used up, so the bytes after it are decoded afresh and a valid
        // character among them is not lost.
        ++i;
        return byte;
    }
    i += static_cast<size_t>(extra) + 1;
    return codepoint;
}

const char* GuiFontPath() {
    return KELPIRA_FONT;
}

struct TextMetrics::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        // The face goes first, since closing the library also discards its faces. The null checks
        // let Open drop a half-built Face.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// One empty slot for each pixel size, 253 in all, so that Advance can index by size without
// growing the vector.
TextMetrics::TextMetrics(std::unique_ptr<Face> face)
    : face(std::move(face)), printable(MaxFontPixelSize - MinFontPixelSize + 1) {}

TextMetrics::~TextMetrics() = default;

std::unique_ptr<TextMetrics> TextMetrics::Open(const std::string& path, std::string& error) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        error = "GUI font not found: " + path;
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        error = "FreeType does not start";
        return nullptr;
    }
    if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
        error = "GUI font cannot be read: " + path;
        return nullptr;
    }
    return std::unique_ptr<TextMetrics>(new TextMetrics(std::move(face)));
}

const TextMetrics* TextMetrics::GuiFont() {
    // A failed opening is remembered as well: later calls return null without trying again.
    static const std::unique_ptr<TextMetrics> font = [] {
        std::string error;
        return Open(GuiFontPath(), error);
    }();
    return font.get();
}

float TextMetrics::Width(const std::string& text, int fontSize) const {
    // Also keeps Advance's table index in range: size 4 is slot 0, size 256 slot 252.
    int pixelSize = std::clamp(fontSize, MinFontPixelSize, MaxFontPixelSize);
    float widest = 0, line = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t c = NextCodepoint(text, i);
        if (c == U'\n')
            line = 0;
        else if (c != U'\r')
            line += Advance(c, pixelSize);
        // Updated after each character, so a line's width is already counted when a line break
        // sets it back to 0.
        widest = std::max(widest, line);
    }
    return widest;
}

float TextMetrics::Advance(char32_t codepoint, int pixelSize) const {
    if (codepoint >= FirstPrintable && codepoint <= LastPrintable) {
        auto& table = printable[static_cast<size_t>(pixelSize - MinFontPixelSize)];
        if (!table) {
            table = std::make_unique<PrintableAdvances>();
            table->fill(std::numeric_limits<float>::quiet_NaN());
        }
        float& advance = (*table)[codepoint - FirstPrintable];
        if (std::isnan(advance))
            advance = Measure(codepoint, pixelSize);
        return advance;
    }
    auto key = std::make_pair(pixelSize, codepoint);
    if (auto found = advances.find(key); found != advances.end())
        return found->second;
    float advance = Measure(codepoint, pixelSize);
    advances.emplace(key, advance);
    return advance;
}

// The face is shared by all sizes, so the size is set before each load. Advances come in 64ths of
// a pixel: 640 is 10 pixels. A glyph that fails to load measures 0, and Advance caches that too.
float TextMetrics::Measure(char32_t codepoint, int pixelSize) const {
    float advance = 0;
    // The same load as the atlas's, so hinting rounds the advance the same way.
    FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize));
    if (FT_Load_Char(face->face, codepoint, FT_LOAD_DEFAULT) == 0)
        advance = static_cast<float>(face->face->glyph->advance.x) / 64;
    return advance;
}
