/*
 * Collects one record a frame and turns the records into the text of a benchmark run. Add gets
 * running totals and stores what each frame added to them; Summary sorts copies of the times for
 * the percentiles, averages the rest and appends the text of SteadyAllocations. The records stay
 * in frame order, since both the averages and the steady range pick frames by index.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace {
// The frames the steady-play figure counts, as the steady-frame allocation tests do.
constexpr size_t SteadyFrom = 1000, SteadyTo = 2000;
} // namespace

// The count is set at compile time, so an operator new that runs before main can already add to
// it.
std::atomic<uint64_t>& HeapAllocations() {
    static std::atomic<uint64_t> count{0};
    return count;
}

double ThreadCpuSeconds() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

FrameStats::FrameStats() {
    // Within this reserve push_back allocates nothing, so Add puts no allocation of its own into
    // the counts.
    frames.reserve(1 << 16); // an hour at 18 fps before it grows
}

// Totals of 120 and then 200 draw calls are stored as 120 and 80. The totals must not fall, or the
// unsigned difference wraps.
void FrameStats::Add(double seconds, double cpuSeconds, uint64_t drawCallsSoFar, uint64_t allocationsSoFar) {
    frames.push_back(
        {seconds, cpuSeconds, drawCallsSoFar - lastDrawCalls, allocationsSoFar - lastAllocations});
    lastDrawCalls = drawCallsSoFar;
    lastAllocations = allocationsSoFar;
}

std::string FrameStats::Summary() const {
    if (frames.empty())
        return "benchmark: no frames\n";
    std::vector<double> times, cpuTimes;
    for (const Frame& frame : frames) {
        times.push_back(frame.seconds * 1000);
        cpuTimes.push_back(frame.cpuSeconds * 1000);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    // The index is cut down to a whole number: with 200 frames p99 reads index 197 (0.99 * 199 =
    // 197.01).
    auto at = [&](double share) {
        return times[static_cast<size_t>(share * static_cast<double>(times.size() - 1))];
    };
    // The first frame builds the scene; the steady figures leave it out when there are others.
    size_t from = frames.size() > 1 ? 1 : 0;
    double draws = 0, allocations = 0, cpu = 0;
    for (size_t i = from; i < frames.size(); ++i) {
        cpu += frames[i].cpuSeconds;
        draws += static_cast<double>(frames[i].drawCalls);
        allocations += static_cast<double>(frames[i].allocations);
    }
    // At least 1, as a single frame is counted itself, so the averages do not divide by 0.
    double steady = static_cast<double>(frames.size() - from);
    char text[512];
    std::snprintf(
        text, sizeof text,
        "benchmark: %zu frames; frame median %.3f ms, p99 %.3f ms, max %.3f ms; %.1f draw calls and "
        "%.2f heap allocations a frame after the first, main-thread CPU %.3f ms a frame (median %.3f ms); "
        "start to first frame %.1f ms%s\n",
        frames.size(), at(0.5), at(0.99), times.back(), draws / steady, allocations / steady,
        cpu / steady * 1000, cpuTimes[cpuTimes.size() / 2], startToFirstFrame * 1000,
        SteadyAllocations().c_str());
    return text;
}

// Empty below 2000 frames, so that Summary's line just ends without this part.
std::string FrameStats::SteadyAllocations() const {
    if (frames.size() < SteadyTo)
        return "";
    uint64_t count = 0;
    for (size_t i = SteadyFrom; i < SteadyTo; ++i)
        count += frames[i].allocations;
    char text[96];
    std::snprintf(text, sizeof text, "; %" PRIu64 " heap allocations in frames %zu to %zu", count, SteadyFrom,
                  SteadyTo - 1);
    return text;
}
