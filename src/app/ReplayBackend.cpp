/*
 * Stands in for the live backend. Time steps and input events come from the replay, while window
 * events and drawing go to the inner backend. Each frame needs FrameDelta before PollEvents, which
 * matches events against the count that FrameDelta raised.
 */
#include "app/ReplayBackend.h"

bool ReplayBackend::PollEvents(Input& input) {
    viewer.BeginFrame();
    quit = !inner.PollEvents(viewer) || quit;
    // FrameDelta of this frame has counted it already.
    size_t frame = played - 1;
    while (nextEvent < replay.events.size() && replay.events[nextEvent].frame == frame)
        input.Apply(replay.events[nextEvent++].event);
    return !quit;
}

double ReplayBackend::FrameDelta() {
    inner.FrameDelta();
    // The run changes only when the next frame asks: with runs of 2 and 1 frames, the third call
    // finds inRun at 2 and moves on.
    if (inRun == replay.steps.at(run).frames) {
        ++run;
        inRun = 0;
    }
    ++inRun;
    ++played;
    return replay.steps.at(run).step;
}

bool ReplayBackend::Hold() {
    viewer.BeginFrame();
    quit = !inner.PollEvents(viewer) || quit;
    inner.Present(60);
    return !quit;
}

void ReplayBackend::BeginRender() {
    if (drawn)
        inner.BeginRender();
}

void ReplayBackend::DrawCamera(World& world, Camera& camera) {
    if (drawn)
        inner.DrawCamera(world, camera);
}

void ReplayBackend::DrawGui(const std::vector<GuiCall>& calls) {
    if (drawn)
        inner.DrawGui(calls);
}

void ReplayBackend::EndRender() {
    if (drawn)
        inner.EndRender();
}

void ReplayBackend::Present(int targetFrameRate) {
    if (drawn)
        inner.Present(targetFrameRate);
}
