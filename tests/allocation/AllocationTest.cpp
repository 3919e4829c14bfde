// No heap allocation in a steady headless frame: every operator new of this test binary, on any
// thread, is counted.
#include "SteadyFrames.h"

#include <gtest/gtest.h>

namespace {
const SteadyRun Headless{nullptr, {"--headless"}, false};
}

TEST(SteadyFrames, AnAutoplayedGameAllocatesNothingFromFrame1000To2000) {
    ExpectSteadyGame(Headless);
}

TEST(SteadyFrames, AnIdleTitleAllocatesNothingFromFrame1000To2000) {
    ExpectSteadyTitle(Headless);
}
