// No heap allocation in a steady headless frame: every operator new of this test binary, on any
// thread, is counted.
#include "CountingAllocator.h"
#include "SteadyFrames.h"
#include "engine/Behaviour.h"
#include "support/TestWorld.h"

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

namespace {
class WaitsToStart : public Behaviour {};
} // namespace

// A behaviour on an object that is off waits to start, and is looked at again every frame.
TEST(SteadyFrames, ABehaviourWaitingToStartAllocatesNothingAFrame) {
    TestWorld world;
    GameObject& off = world.Engine().Create("Off");
    off.Add<WaitsToStart>();
    off.SetActive(false);
    world.Frames(10);
    counting_allocator::Start(true);
    world.Frames(100);
    int allocations = counting_allocator::Stop();
    EXPECT_EQ(allocations, 0) << counting_allocator::Where();
}
