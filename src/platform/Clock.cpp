#include "platform/Clock.h"

namespace {
// Keeps steps and waits that land on a frame boundary from slipping by a rounding error.
constexpr double TimeEpsilon = 1e-9;
} // namespace

void Clock::BeginFrame(double delta) {
    framePaused = paused;
    if (captureFrameRate > 0)
        delta = 1.0 / captureFrameRate;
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
