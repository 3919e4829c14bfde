/*
 * Collects one record per frame and condenses them into a line of benchmark text. Callers pass
 * running totals of draw calls and allocations; Add stores the difference from the previous call,
 * so it must be called once per frame, in order.
 */
#include "platform/FrameStats.h"

#include <algorithm>
#include <cstdio>

std::atomic<uint64_t>& HeapAllocations() {
    static std::atomic<uint64_t> count{0};
    return count;
}

FrameStats::FrameStats() {
    frames.reserve(1 << 16); // an hour at 18 fps before it grows
}

void FrameStats::Add(double seconds, uint64_t drawCallsSoFar, uint64_t allocationsSoFar) {
    frames.push_back({seconds, drawCallsSoFar - lastDrawCalls, allocationsSoFar - lastAllocations});
    lastDrawCalls = drawCallsSoFar;
    lastAllocations = allocationsSoFar;
}

std::string FrameStats::Summary() const {
    if (frames.empty())
        return "benchmark: no frames\n";
    std::vector<double> times;
    for (const Frame& frame : frames)
        times.push_back(frame.seconds * 1000);
    std::sort(times.begin(), times.end());
    auto at = [&](double share) {
        // Picks a sorted time by rounding the position down, without interpolation: of 11 frames,
        // 0.5 gives index 5 and 0.99 gives index 9. These times include the first frame.
        return times[static_cast<size_t>(share * static_cast<double>(times.size() - 1))];
    };
    // The first frame builds the scene; the steady figures leave it out when there are others.
    size_t from = frames.size() > 1 ? 1 : 0;
    double draws = 0, allocations = 0;
    for (size_t i = from; i < frames.size(); ++i) {
        draws += static_cast<double>(frames[i].drawCalls);
        allocations += static_cast<double>(frames[i].allocations);
    }
    // At least 1, as an empty list has returned already and a single frame is kept.
    double steady = static_cast<double>(frames.size() - from);
    char text[512];
    std::snprintf(
        text, sizeof text,
        "benchmark: %zu frames; frame median %.3f ms, p99 %.3f ms, max %.3f ms; %.1f draw calls and "
        "%.2f heap allocations a frame after the first; start to first frame %.1f ms\n",
        frames.size(), at(0.5), at(0.99), times.back(), draws / steady, allocations / steady,
        startToFirstFrame * 1000);
    return text;
}
