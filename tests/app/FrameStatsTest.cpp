#include "app/FrameStats.h"

#include <gtest/gtest.h>

namespace {
// Frame i allocates i times (draw calls and times do not matter here); the summary of that many frames.
std::string SummaryOf(uint64_t frameCount) {
    FrameStats stats;
    uint64_t allocationsSoFar = 0;
    for (uint64_t frame = 0; frame < frameCount; ++frame) {
        allocationsSoFar += frame;
        stats.Add(0.001, 0.001, 0, allocationsSoFar);
    }
    return stats.Summary();
}
} // namespace

TEST(FrameStats, SteadyPlayCountsTheAllocationsOfFrames1000To1999Only) {
    // 1000 + 1001 + ... + 1999: frame 999 and frame 2000 left out.
    EXPECT_NE(SummaryOf(2500).find("; 1499500 heap allocations in frames 1000 to 1999\n"), std::string::npos)
        << SummaryOf(2500);
    EXPECT_NE(SummaryOf(2000).find("; 1499500 heap allocations in frames 1000 to 1999"), std::string::npos);
    // A run that stops short of frame 1999 has no steady figure to give.
    EXPECT_EQ(SummaryOf(1999).find("heap allocations in frames"), std::string::npos);
}
