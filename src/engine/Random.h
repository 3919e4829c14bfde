#pragma once
#include <cstdint>
#include <random>

// The engine's one random source, seeded at start so that a seeded run repeats exactly.
class Random {
  public:
    // Where the source stands: its seed and how many numbers it has given since. A replay keeps
    // it, so that a game played after others draws the same numbers again.
    struct Position {
        uint64_t seed = 1;
        uint64_t draws = 0;
    };

    explicit Random(uint64_t seed = 1) : engine(seed), position{seed, 0} {}
    void Seed(uint64_t seed);
    Position Where() const { return position; }
    void MoveTo(Position where);

    // A whole number in [lowest, highest); lowest when the range is empty.
    int Range(int lowest, int highestExcluded);
    // A float in [lowest, highest], both ends included.
    float Range(float lowest, float highest);

  private:
    uint64_t Draw();

    std::mt19937_64 engine;
    Position position;
};
