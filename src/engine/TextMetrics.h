#pragma once
// How wide a text is in the GUI font, measured as the backends draw it: the sum of each glyph's
// hinted advance at the pixel size, no kerning, the widest of its lines.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The pixel sizes the GUI font is drawn at; a size outside is drawn at the nearest end.
inline constexpr int MinFontPixelSize = 4;
inline constexpr int MaxFontPixelSize = 256;

// The codepoint of UTF-8 text at byte i, moving i past it; a malformed byte stands for itself.
char32_t NextCodepoint(const std::string& text, size_t& i);

// The GUI font file the build was configured with.
const char* GuiFontPath();

class TextMetrics {
  public:
    // Null, with the reason in error, when the file cannot be read as a font.
    static std::unique_ptr<TextMetrics> Open(const std::string& path, std::string& error);
    // The GUI font, opened once per process; null when it cannot be read.
    static const TextMetrics* GuiFont();
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // Pixels from the first pen position to the last advance of the widest line ("\n" breaks lines).
    float Width(const std::string& text, int fontSize) const;

  private:
    struct Face;
    explicit TextMetrics(std::unique_ptr<Face> face);
    float Advance(char32_t codepoint, int pixelSize) const;
    float Measure(char32_t codepoint, int pixelSize) const;
    static constexpr char32_t FirstPrintable = U' ', LastPrintable = U'~';
    using PrintableAdvances = std::array<float, LastPrintable - FirstPrintable + 1>;

    std::unique_ptr<Face> face;
    // Each glyph is measured when first asked for. A size's printable ASCII gets its table with its
    // first glyph, so that a digit first shown in the middle of a game (a new score) allocates nothing.
    mutable std::vector<std::unique_ptr<PrintableAdvances>> printable; // by pixel size; NaN: not measured
    mutable std::map<std::pair<int, char32_t>, float> advances; // the rest, by pixel size and codepoint
};
