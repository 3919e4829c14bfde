/*
 * Measures the time between frames and sleeps out what is left of each period, with separate time
 * stamps for the two.
 */
#include "backends/desktop/FramePacer.h"

#include <algorithm>

namespace {
constexpr double VsyncSlack = 0.0015;
}

double FramePacer::Delta() {
    Clock::time_point now = timer.now();
    double delta = lastDelta ? std::chrono::duration<double>(now - *lastDelta).count() : 1.0 / 60;
    lastDelta = now;
    double longest = MaxDelta + lastWait;
    lastWait = 0;
    return std::clamp(delta, 0.0, longest);
}

double FramePacer::WaitForNextFrame(int targetFrameRate, bool vsync) {
    Clock::time_point now = timer.now();
    if (targetFrameRate <= 0 || !lastSlot) {
        lastSlot = now;
        return 0;
    }
    double seconds = 1.0 / targetFrameRate - (vsync ? VsyncSlack : 0);
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Clock::time_point slot = *lastSlot + period;
    if (now < slot)
        timer.sleepUntil(slot);
    // At 50 frames a second without vsync, after a slot at 0 ms, arriving at 30 keeps the slot at
    // 20; arriving at 45, past 40, restarts from 45.
    lastSlot = now > slot + period ? now : slot;
    return std::chrono::duration<double>(timer.now() - now).count();
}
