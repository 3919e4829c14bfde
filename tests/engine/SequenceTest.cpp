/*
 * Tests coroutines that the world runs on behalf of a behaviour: when their first step runs, where
 * in a frame they wake up, and what ends them. A Recorder writes events with their frame number
 * into a list owned by the fixture. The number tells the frame, and the position in the list tells
 * the order within it. The coroutines hold the recorder and the counters by reference, so these
 * must live as long as the sequence can still run.
 */
#include "support/TestWorld.h"

#include "engine/Behaviour.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Writes down what ran, and when, so that order and timing can be read back.
class Recorder : public Behaviour {
  public:
    // Note uses this without a check, so it has to be set before the first frame runs. Make does
    // so.
    std::vector<std::string>* events = nullptr;
    void Note(const std::string& what) { events->push_back(what + "@" + std::to_string(Time().Frame())); }

    void OnFrame() override { Note("frame"); }
    void OnAfterFrame() override { Note("after"); }
    void Run(Sequence sequence) { StartSequence(std::move(sequence)); }
};

Sequence WaitHalfSecond(Recorder& r) {
    r.Note("first");
    co_await Wait{0.5};
    r.Note("woke");
}

Sequence FrameByFrame(Recorder& r) {
    r.Note("a");
    co_await NextFrame{};
    r.Note("b");
    co_await EndOfFrame{};
    r.Note("c");
    co_await EndOfFrame{};
    r.Note("d");
}

// It never returns by itself, so only the engine can end it. The counter goes up on the first run
// and after every wait.
Sequence Forever(Recorder& r, int& steps) {
    while (true) {
        ++steps;
        co_await Wait{0.1};
        r.Note("tick");
    }
}
} // namespace

class Sequences : public testing::Test {
  protected:
    TestWorld world;
    std::vector<std::string> events;
    Recorder& Make(const char* name = "Recorder") {
        auto& recorder = world.Create(name).Add<Recorder>();
        recorder.events = &events;
        return recorder;
    }
    bool Has(const std::string& what) const {
        return std::find(events.begin(), events.end(), what) != events.end();
    }
};

TEST_F(Sequences, FirstStepRunsAtOnceAndWaitsAreGameTime) {
    Recorder& r = Make();
    world.Frames(1);
    r.Run(WaitHalfSecond(r));
    EXPECT_EQ(events.back(), "first@0");
    world.Frames(29); // frames 1..29: 0.483 s
    EXPECT_FALSE(Has("woke@29"));
    world.Frames(1); // frame 30 is at 0.5 s: after the frame handlers, before the after-frame ones
    auto woke = std::find(events.begin(), events.end(), "woke@30");
    ASSERT_NE(woke, events.end());
    // With a single recorder nothing else writes into the list, so the direct neighbours show the
    // exact place of the wake-up within the frame.
    EXPECT_EQ(*(woke - 1), "frame@30");
    EXPECT_EQ(*(woke + 1), "after@30");
}

TEST_F(Sequences, NextFrameAndEndOfFrameComeInFrameOrder) {
    Recorder& r = Make();
    world.Frames(1);
    events.clear();
    r.Run(FrameByFrame(r));
    world.Frames(3);
    std::vector<std::string> steps;
    // The second character has to be checked too, because the note after@1 also begins with an a.
    for (auto& e : events)
        if (e[0] >= 'a' && e[0] <= 'd' && e[1] == '@')
            steps.push_back(e);
    // From the frame phase, EndOfFrame is still reached in the same frame, so c follows b in frame
    // 1. Waiting again from the end of a frame takes until the end of the next, which puts d in
    // frame 2.
    EXPECT_EQ(steps, (std::vector<std::string>{"a@0", "b@1", "c@1", "d@2"}));
}

TEST_F(Sequences, EndWithTheirObjectDestroyedOrSwitchedOff) {
    Recorder& kept = Make("Kept");
    Recorder& destroyed = Make("Destroyed");
    Recorder& switchedOff = Make("SwitchedOff");
    world.Frames(1);
    int keptSteps = 0, destroyedSteps = 0, offSteps = 0;
    kept.Run(Forever(kept, keptSteps));
    destroyed.Run(Forever(destroyed, destroyedSteps));
    switchedOff.Run(Forever(switchedOff, offSteps));
    world.Advance(0.25);
    world.Engine().Destroy(destroyed.Owner());
    switchedOff.Owner().SetActive(false);
    // Read right after the two objects are switched off and destroyed, so any later step raises
    // the counters above these values.
    int destroyedAtEnd = destroyedSteps, offAtEnd = offSteps;
    world.Advance(1);
    EXPECT_EQ(destroyedSteps, destroyedAtEnd);
    EXPECT_EQ(offSteps, offAtEnd);
    // In 1.25 s a wait of 0.1 s can end about twelve times. The bound leaves room for waits that
    // are stretched to whole frames.
    EXPECT_GT(keptSteps, 10);
    // Switching the object on again does not bring an ended sequence back.
    switchedOff.Owner().SetActive(true);
    world.Advance(0.5);
    EXPECT_EQ(offSteps, offAtEnd);
    // Only the sequence of the kept object is left, so ended ones are removed and not merely
    // skipped.
    EXPECT_EQ(world.Engine().Sequences().Count(), 1u);
}
