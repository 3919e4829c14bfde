// A window left alone draws nothing it need not: paused, only the frames where something happened
// and two a second besides; hidden, none.
#include "engine/IdleFrames.h"
#include "backends/headless/HeadlessBackend.h"
#include "clients/Store.h"
#include "engine/World.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// A headless backend that behaves as the desktop window does about idle frames.
class IdleWindow : public HeadlessBackend {
  public:
    IdleWindow() : HeadlessBackend({64, 32}) {}
    bool SkipsIdleFrames() const override { return true; }
    bool IsHidden() const override { return hidden; }
    bool EventsArrived() const override { return eventNow; }
    bool PollEvents(Input&) override {
        eventNow = std::exchange(eventNext, false);
        return true;
    }
    void Present(int) override { ++presented; }
    void WaitForEvents(double seconds) override { waits.push_back(seconds); }

    bool hidden = false;
    bool eventNext = false;
    bool eventNow = false;
    int presented = 0;
    std::vector<double> waits;
};

struct Counts {
    int presented;
    size_t waits;
};
} // namespace

TEST(IdleFrames, PausedAWindowDrawsOnlyOnChangesAndTwiceASecondHiddenNotAtAll) {
    IdleWindow window;
    Log log;
    Store store;
    World world{window, store, log};
    world.GetLog().SetEcho(false);
    auto run = [&](int frames) {
        int presentedBefore = window.presented;
        size_t waitsBefore = window.waits.size();
        world.RunFrames(static_cast<uint64_t>(frames));
        return Counts{window.presented - presentedBefore, window.waits.size() - waitsBefore};
    };

    Counts playing = run(10);
    EXPECT_EQ(playing.presented, 10);
    EXPECT_EQ(playing.waits, 0u);

    world.SetPaused(true);
    Counts pausing = run(1);
    EXPECT_EQ(pausing.presented, 1) << "the frame that pauses shows the pause";
    // Left alone: every other frame waits half a second, the next one draws.
    Counts idle = run(8);
    EXPECT_EQ(idle.presented, 4);
    EXPECT_EQ(idle.waits, 4u);
    EXPECT_DOUBLE_EQ(window.waits.back(), IdleFrames::PausedWait);
    // The last of those was drawn, so the next would wait: an event draws it at once instead.
    window.eventNext = true;
    EXPECT_EQ(run(1).presented, 1);

    window.hidden = true;
    Counts hidden = run(20);
    EXPECT_EQ(hidden.presented, 0);
    EXPECT_EQ(hidden.waits, 20u);
    EXPECT_DOUBLE_EQ(window.waits.back(), IdleFrames::HiddenWait);
    world.SetPaused(false);
    EXPECT_EQ(run(5).presented, 0) << "hidden, even a running world draws nothing";

    window.hidden = false;
    window.eventNext = true; // shown again
    EXPECT_EQ(run(3).presented, 3);
}
