/*
 * Moves frame time on in BeginFrame, then lets physics time catch up in fixed steps while
 * NextPhysicsStepDue holds. Between BeginPhysicsStep and EndPhysicsStep handlers read physics
 * time, otherwise frame time.
 */
#include "engine/Clock.h"

#include <algorithm>
#include <cmath>

namespace {
// Keeps steps and waits that land on a frame boundary from slipping by a rounding error.
constexpr double TimeEpsilon = 1e-9;
} // namespace

// A delta of 0.0169 s is 10.14 ticks: the step is 10 ticks, and about 0.00023 s is carried.
// Rounding up carries a negative rest.
double Clock::OnTickGrid(double delta) {
    double wanted = delta + tickCarry;
    double ticks = std::max(0.0, std::round(wanted * TicksPerSecond));
    double step = ticks / TicksPerSecond;
    tickCarry = wanted - step;
    return step;
}

void Clock::BeginFrame(double delta) {
    framePaused = paused;
    delta = captureFrameRate > 0 ? 1.0 / captureFrameRate : OnTickGrid(delta);
    lastStep = delta;
    // The first frame stays at time zero, though its delta is still set below.
    if (firstFrame) {
        firstFrame = false;
    } else {
        runTime += delta;
        if (!framePaused)
            frameTime += delta;
        ++frame;
    }
    frameDelta = framePaused ? 0 : delta;
    handlerTime = frameTime;
}

bool Clock::NextPhysicsStepDue() const {
    return physicsTime + FixedStep <= frameTime + TimeEpsilon;
}

void Clock::BeginPhysicsStep() {
    physicsTime += FixedStep;
    handlerTime = physicsTime;
    inPhysicsStep = true;
}

void Clock::EndPhysicsStep() {
    inPhysicsStep = false;
    handlerTime = frameTime;
}

Clock::State Clock::Save() const {
    return {frameTime, physicsTime, runTime, tickCarry, frame, firstFrame, paused};
}

void Clock::Restore(const State& state) {
    frameTime = handlerTime = state.frameTime;
    physicsTime = state.physicsTime;
    runTime = state.runTime;
    tickCarry = state.tickCarry;
    frame = state.frame;
    firstFrame = state.firstFrame;
    paused = state.paused;
}
