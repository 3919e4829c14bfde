#pragma once
#include <cstdint>
#include <random>

// The engine's one random source, seeded at start so that a seeded run repeats exactly.
class Random {
  public:
    explicit Random(uint64_t seed = 1) : engine(seed) {}
    void Seed(uint64_t seed) { engine.seed(seed); }

    // A whole number in [lowest, highest); lowest when the range is empty.
    int Range(int lowest, int highestExcluded);
    // A float in [lowest, highest], both ends included.
    float Range(float lowest, float highest);

  private:
    std::mt19937_64 engine;
};
