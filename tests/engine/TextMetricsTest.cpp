/*
 * Checks text widths measured from the GUI font: the widest line counts, sizes are clamped to a
 * range, and a file that cannot be used gives null and an error text.
 */
#include "engine/TextMetrics.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {
// Throwing here makes a missing font fail the test with its path, where a null pointer would crash
// it.
const TextMetrics& Font() {
    const TextMetrics* font = TextMetrics::GuiFont();
    if (!font)
        throw std::runtime_error(std::string("GUI font not readable: ") + GuiFontPath());
    return *font;
}
} // namespace

TEST(TextMetrics, MeasuresTheWidestLineInHintedAdvances) {
    const TextMetrics& font = Font();
    // As drawn at 1280x720: the mode label ran 12 pixels over its 360-pixel selector.
    EXPECT_FLOAT_EQ(font.Width("WIREFRAME MODE 1", 32), 372);
    EXPECT_FLOAT_EQ(font.Width("", 32), 0);
    // Both kinds of line end split the text, and the carriage return adds no width to the middle
    // line.
    EXPECT_FLOAT_EQ(font.Width("AB\nWIREFRAME MODE 1\r\nC", 32), 372);
    // The advances simply add up, with no kerning between this pair.
    EXPECT_FLOAT_EQ(font.Width("AB", 32), font.Width("A", 32) + font.Width("B", 32));
    EXPECT_GT(font.Width("\u00b7", 32), 0) << "UTF-8 decoded, not measured byte by byte as two glyphs";
    EXPECT_LT(font.Width("\u00b7", 32), font.Width("\xc2\xc2", 32));
}

TEST(TextMetrics, SizesBeyondTheDrawnRangeMeasureAtItsEnds) {
    const TextMetrics& font = Font();
    EXPECT_FLOAT_EQ(font.Width("GAME OVER", 400), font.Width("GAME OVER", MaxFontPixelSize));
    EXPECT_FLOAT_EQ(font.Width("GAME OVER", 0), font.Width("GAME OVER", MinFontPixelSize));
    EXPECT_LT(font.Width("GAME OVER", 48), font.Width("GAME OVER", 96));
}

TEST(TextMetrics, AFileThatIsNoFontIsReported) {
    std::string error;
    EXPECT_EQ(TextMetrics::Open("/no/such/font.ttf", error), nullptr);
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    std::filesystem::path notAFont = std::filesystem::temp_directory_path() / "kelpira-not-a-font.ttf";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Open reads the file.
    std::ofstream(notAFont) << "plain text";
    EXPECT_EQ(TextMetrics::Open(notAFont.string(), error), nullptr);
    std::filesystem::remove(notAFont);
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}
