#pragma once
#include <cstdint>

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;

    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

namespace colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
inline constexpr Color Yellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr Color Cyan{0, 1, 1, 1};
inline constexpr Color Magenta{1, 0, 1, 1};
inline constexpr Color Grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Grey128{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};
inline constexpr Color Clear{0, 0, 0, 0};
} // namespace colors

// t held to 0..1.
Color Lerp(Color a, Color b, float t);

// How bright an sRGB colour looks, 0 (black) to 1 (white), as contrast guidelines weigh it; alpha
// is ignored.
float RelativeLuminance(Color color);
// (lighter + 0.05) / (darker + 0.05): 1 for equal luminances, 21 for black against white.
float ContrastRatio(Color a, Color b);
// The same from the two relative luminances.
float LuminanceContrast(float a, float b);
// Black or white, whichever stands out more from the colour (at least 4.58:1 for any colour), with
// the colour's alpha: the ring that makes a text read over anything.
Color LegibleOutline(Color color);
