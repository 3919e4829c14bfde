/*
 * Blends colours and weighs how well they read on each other: channels are made linear, summed
 * into a luminance, and two luminances give the ratio that picks a black or white ring.
 */
#include "engine/Color.h"

#include <algorithm>
#include <cmath>

Color Lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace {
float Linear(float channel) {
    channel = std::clamp(channel, 0.0f, 1.0f);
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}
} // namespace

float RelativeLuminance(Color color) {
    return 0.2126f * Linear(color.r) + 0.7152f * Linear(color.g) + 0.0722f * Linear(color.b);
}

float ContrastRatio(Color a, Color b) {
    return LuminanceContrast(RelativeLuminance(a), RelativeLuminance(b));
}

float LuminanceContrast(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

Color LegibleOutline(Color color) {
    // A tie goes to black. Grey at 0.5 has luminance 0.214: 5.28 against black, 3.98 against
    // white, so black.
    Color outline = ContrastRatio(color, colors::Black) >= ContrastRatio(color, colors::White)
                        ? colors::Black
                        : colors::White;
    outline.a = color.a;
    return outline;
}
