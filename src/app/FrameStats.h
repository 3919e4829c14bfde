#pragma once
// What --benchmark prints at exit: frame times (median, p99, max), draw calls, heap allocations and
// the main thread's CPU time per frame, the time from start to the first frame drawn, and the heap
// allocations of frames 1000 to 1999 (steady play) when the run got that far.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Heap allocations of the main thread so far, counted by the binary's operator new when it has one.
std::atomic<uint64_t>& HeapAllocations();
// CPU time the calling thread has used so far (0 where the system does not keep it).
double ThreadCpuSeconds();

class FrameStats {
  public:
    FrameStats();
    // A frame that took this long (and this much of the main thread's CPU), with the counts read after it.
    void Add(double seconds, double cpuSeconds, uint64_t drawCallsSoFar, uint64_t allocationsSoFar);
    void SetStartToFirstFrame(double seconds) { startToFirstFrame = seconds; }
    std::string Summary() const;

  private:
    std::string SteadyAllocations() const;

    struct Frame {
        double seconds;
        double cpuSeconds;
        uint64_t drawCalls;
        uint64_t allocations;
    };
    std::vector<Frame> frames;
    uint64_t lastDrawCalls = 0;
    uint64_t lastAllocations = 0;
    double startToFirstFrame = 0;
};
