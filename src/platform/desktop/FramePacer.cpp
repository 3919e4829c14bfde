/*
 * Measures the time between frames and works out how long to sleep for a target rate.
 */
#include "platform/desktop/FramePacer.h"

#include <algorithm>
#include <thread>

namespace {
constexpr double VsyncSlack = 0.0015;
}

double FramePacer::Delta() {
    Clock::time_point now = Clock::now();
    // The first call has nothing to measure from and reports 1/60 of a second.
    double delta = lastDelta ? std::chrono::duration<double>(now - *lastDelta).count() : 1.0 / 60;
    lastDelta = now;
    // The upper bound keeps a long stall from reaching the game as one huge step.
    return std::clamp(delta, 0.0, MaxDelta);
}

void FramePacer::WaitForNextFrame(int targetFrameRate, bool vsync) {
    if (targetFrameRate <= 0 || !lastFrameEnd)
        return;
    double period = 1.0 / targetFrameRate - (vsync ? VsyncSlack : 0);
    auto deadline =
        *lastFrameEnd + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    std::this_thread::sleep_until(deadline);
}
