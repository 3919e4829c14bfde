/*
 * Sets up a headless world for tests and feeds it scripted or queued input. The constructor
 * registers a feed that passes pendingInput to the world's Input; Press and Tap queue an event and
 * then step, because a queued event is delivered only when a frame runs.
 */
#include "support/TestWorld.h"

#include "app/InputScript.h"
#include "vocabulary/DailyCourse.h"
#include "vocabulary/GameWide.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>

TestWorld::TestWorld(ScreenSize screen) : backend(screen), world(backend, store, log) {
    store.PollEachFrame(world);
    world.GetLog().SetEcho(false);
    world.GetRandom().Seed(1);
    world.AddInputFeed([this](World&, Input& input) {
        // The queue is emptied before the events run, so each is delivered once and one that
        // queues another leaves it for a later feed.
        for (auto& event : std::exchange(pendingInput, {}))
            event(input);
    });
}

void TestWorld::Script(const std::string& lines) {
    auto script = std::make_shared<InputScript>();
    std::string error;
    ASSERT_TRUE(script->Parse(lines, error)) << error;
    world.AddInputFeed([script](World& w, Input& input) { script->Feed(w.GetClock().RunTime(), input); });
}

void TestWorld::Press(KeyCode key) {
    NextFrameInput([key](Input& input) { input.KeyDown(key); });
    Frames(1);
    NextFrameInput([key](Input& input) { input.KeyUp(key); });
    Frames(2);
}

void TestWorld::Tap(Vec2 at) {
    NextFrameInput([at](Input& input) { input.TouchDown(0, at); });
    Frames(1);
    NextFrameInput([](Input& input) { input.TouchUp(0); });
    Frames(2);
}

void ResetGameWideFields() {
    GameWideFields().ResetAll();
    game::DailyCourseDay.reset();
    game::OfferedDailyCourseDay.reset();
}
