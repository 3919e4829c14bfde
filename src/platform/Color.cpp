/*
 * Blends two colours channel by channel, alpha included, with t held to 0..1.
 */
#include "platform/Color.h"

#include <algorithm>

Color Lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
