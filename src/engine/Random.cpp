/*
 * Numbers come from one 64-bit Mersenne Twister through Draw, which counts them, so that a seed
 * and a count are enough for MoveTo to rebuild the state.
 */
#include "engine/Random.h"

void Random::Seed(uint64_t seed) {
    engine.seed(seed);
    position = {seed, 0};
}

void Random::MoveTo(Position where) {
    Seed(where.seed);
    engine.discard(where.draws);
    position = where;
}

uint64_t Random::Draw() {
    ++position.draws;
    return engine();
}

int Random::Range(int lowest, int highestExcluded) {
    if (highestExcluded <= lowest)
        return lowest;
    // Rejection keeps every value equally likely.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(highestExcluded) - lowest);
    // The largest usable multiple of span: for span 10 the top six values are drawn again, and
    // each redraw counts too.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do {
        draw = Draw();
    } while (draw >= limit);
    return static_cast<int>(lowest + static_cast<int64_t>(draw % span));
}

float Random::Range(float lowest, float highest) {
    constexpr uint64_t Steps = (1u << 24) - 1;
    // The top 24 bits fit a float exactly; all ones gives 1.
    float unit = static_cast<float>(Draw() >> 40) / static_cast<float>(Steps);
    return lowest + (highest - lowest) * unit;
}
