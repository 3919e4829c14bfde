/*
 * Turns raw 64-bit engine draws into bounded whole numbers and floats.
 */
#include "platform/Random.h"

int Random::Range(int lowest, int highestExcluded) {
    if (highestExcluded <= lowest)
        return lowest;
    // Rejection keeps every value equally likely.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(highestExcluded) - lowest);
    // The limit is a multiple of span, so each remainder is equally frequent; for Range(-3, 3)
    // span is 6 and remainder 4 gives 1.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do {
        draw = engine();
    } while (draw >= limit);
    return static_cast<int>(lowest + static_cast<int64_t>(draw % span));
}

float Random::Range(float lowest, float highest) {
    constexpr uint64_t Steps = (1u << 24) - 1;
    // The shift leaves 0 to 16777215, which a float holds exactly, so unit can be both 0 and 1.
    float unit = static_cast<float>(engine() >> 40) / static_cast<float>(Steps);
    return lowest + (highest - lowest) * unit;
}
