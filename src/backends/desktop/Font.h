#pragma once
#include "backends/desktop/FontAtlas.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// One FreeType face with a glyph atlas per pixel size.
class Font {
  public:
    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False, with the reason in error, when the file cannot be read as a font.
    bool Open(const std::string& path, std::string& error);
    FontAtlas& Atlas(int pixelSize);

  private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::map<int, std::unique_ptr<FontAtlas>> atlases;
};
