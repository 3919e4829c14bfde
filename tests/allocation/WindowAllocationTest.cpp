// No heap allocation from the game's own code in a steady frame in a window (software GL,
// offscreen, unpaced): the main thread's operator new calls are counted. The GL driver's and the
// sound mixer's threads are theirs, not the game's, and are left out.
#include "SteadyFrames.h"
#include "backends/desktop/DesktopBackend.h"

#include <gtest/gtest.h>

namespace {
const SteadyRun Window{CreateDesktopBackend, {"--benchmark", "--size", "320x180"}, true};
}

TEST(SteadyWindowFrames, AnAutoplayedGameAllocatesNothingFromFrame1000To2000) {
    ExpectSteadyGame(Window);
}

TEST(SteadyWindowFrames, AnIdleTitleAllocatesNothingFromFrame1000To2000) {
    ExpectSteadyTitle(Window);
}
