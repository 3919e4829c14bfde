// Which handlers the engine calls, by the behaviour's enabled flag and its object's activity, and
// what a change made in the middle of a pass does to the rest of that pass.
#include "support/TestWorld.h"

#include "engine/Behaviour.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {
using Calls = std::vector<std::string>;

class Recorder : public Behaviour {
  public:
    explicit Recorder(Calls& calls) : calls(calls) {}
    std::string Label = "r";

  private:
    void Note(const char* handler) { calls.push_back(Label + "." + handler); }
    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override { Note("frame"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnAfterFrame() override { Note("after"); }
    void OnGui() override { Note("gui"); }
    bool OnMessage(std::string_view) override {
        Note("message");
        return true;
    }
    Calls& calls;
};

// Switches another object, or one of its behaviours, in its frame handler.
class Switcher : public Behaviour {
  public:
    GameObject* TargetObject = nullptr;
    Behaviour* TargetBehaviour = nullptr;
    bool Value = false;

  private:
    void OnFrame() override {
        if (TargetObject)
            TargetObject->SetActive(Value);
        if (TargetBehaviour)
            TargetBehaviour->SetEnabled(Value);
    }
};

enum class Activity { Active, Inactive, ParentInactive };

struct HandlerCase {
    const char* name;
    bool enabled;
    Activity activity;
    bool switchedAfterStart; // else before the first frame
    Calls firstFrame;        // at game time 0, with no physics step
    Calls secondFrame;       // with one physics step
    Calls message;           // a named message sent after it
};
// The case's name, not its bytes (pointers among them), in test listings.
void PrintTo(const HandlerCase& c, std::ostream* out) {
    *out << c.name;
}

const Calls LiveFirst = {"r.create", "r.start", "r.frame", "r.after", "r.gui"};
const Calls LiveSecond = {"r.physics", "r.frame", "r.after", "r.gui"};

class HandlerRules : public testing::TestWithParam<HandlerCase> {};

TEST_P(HandlerRules, CallOnlyEnabledBehavioursOfActiveObjects) {
    const HandlerCase& c = GetParam();
    TestWorld world;
    Calls calls;
    GameObject& parent = world.Create("Parent");
    GameObject& object = world.Create("Object", &parent);
    Recorder& recorder = object.Add<Recorder>(calls);
    auto applyCase = [&] {
        recorder.SetEnabled(c.enabled);
        object.SetActive(c.activity != Activity::Inactive);
        parent.SetActive(c.activity != Activity::ParentInactive);
    };
    world.Engine().GetClock().SetCaptureFrameRate(50); // one physics step a frame
    world.Engine().FlushCreated();
    if (!c.switchedAfterStart)
        applyCase();
    world.Frames(1);
    EXPECT_EQ(calls, c.firstFrame);
    calls.clear();
    if (c.switchedAfterStart)
        applyCase();
    world.Frames(1);
    EXPECT_EQ(calls, c.secondFrame);
    calls.clear();
    world.Engine().SendMessage(object, "Ping");
    EXPECT_EQ(calls, c.message);

    // Made live later, it starts (once) before its next frame's handlers.
    calls.clear();
    recorder.SetEnabled(true);
    object.SetActive(true);
    parent.SetActive(true);
    world.Frames(1);
    Calls expected = LiveSecond;
    if (c.firstFrame != LiveFirst)
        expected.insert(expected.begin(), "r.start");
    EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(
    EnabledAndActive, HandlerRules,
    testing::Values(
        HandlerCase{"EnabledActive", true, Activity::Active, false, LiveFirst, LiveSecond, {"r.message"}},
        HandlerCase{"DisabledActive", false, Activity::Active, false, {"r.create"}, {}, {}},
        HandlerCase{"EnabledInactive", true, Activity::Inactive, false, {"r.create"}, {}, {"r.message"}},
        HandlerCase{
            "EnabledParentInactive", true, Activity::ParentInactive, false, {"r.create"}, {}, {"r.message"}},
        HandlerCase{"DisabledInactive", false, Activity::Inactive, false, {"r.create"}, {}, {}},
        HandlerCase{"DisabledAfterStart", false, Activity::Active, true, LiveFirst, {}, {}},
        HandlerCase{"InactiveAfterStart", true, Activity::Inactive, true, LiveFirst, {}, {"r.message"}},
        HandlerCase{
            "ParentInactiveAfterStart", true, Activity::ParentInactive, true, LiveFirst, {}, {"r.message"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pass of frame handlers: objects A (switcher) then B (recorders b1, b2) then C (recorder c).
struct MidPassCase {
    const char* name;
    bool switchObject; // else switch behaviour b2
    bool value;        // what the switcher sets
    bool startLive;    // B, or b2, live before the pass
    Calls frame;       // the frame handlers of B and C in that pass
};
void PrintTo(const MidPassCase& c, std::ostream* out) {
    *out << c.name;
}

class MidPassChanges : public testing::TestWithParam<MidPassCase> {};

TEST_P(MidPassChanges, TakeEffectForTheRestOfThePass) {
    const MidPassCase& c = GetParam();
    TestWorld world;
    Calls calls;
    Switcher& switcher = world.Create("A").Add<Switcher>();
    GameObject& b = world.Create("B");
    b.Add<Recorder>(calls).Label = "b1";
    Recorder& b2 = b.Add<Recorder>(calls);
    b2.Label = "b2";
    world.Create("C").Add<Recorder>(calls).Label = "c";
    world.Frames(1); // all started
    switcher.Value = c.value;
    if (c.switchObject) {
        switcher.TargetObject = &b;
        b.SetActive(c.startLive);
    } else {
        switcher.TargetBehaviour = &b2;
        b2.SetEnabled(c.startLive);
    }

    calls.clear();
    world.Frames(1);
    Calls frames;
    for (const std::string& call : calls)
        if (call.ends_with(".frame"))
            frames.push_back(call);
    EXPECT_EQ(frames, c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    SwitchedByAnEarlierObject, MidPassChanges,
    testing::Values(MidPassCase{"ObjectOff", true, false, true, {"c.frame"}},
                    MidPassCase{"ObjectOn", true, true, false, {"b1.frame", "b2.frame", "c.frame"}},
                    MidPassCase{"BehaviourOff", false, false, true, {"b1.frame", "c.frame"}},
                    MidPassCase{"BehaviourOn", false, true, false, {"b1.frame", "b2.frame", "c.frame"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Switches its own object off in its frame handler.
class SelfSwitcher : public Behaviour {
    void OnFrame() override { Owner().SetActive(false); }
};

TEST(HandlerRulesWithinAnObject, SwitchingTheObjectOffStopsItsLaterBehaviours) {
    TestWorld world;
    Calls calls;
    GameObject& object = world.Create("Object");
    object.Add<Recorder>(calls).Label = "before";
    object.Add<SelfSwitcher>();
    object.Add<Recorder>(calls).Label = "after";
    world.Frames(1);
    EXPECT_EQ(calls, (Calls{"before.create", "after.create", "before.start", "after.start", "before.frame"}));
}

TEST(HandlerRulesWithinAnObject, ObjectsAndBehavioursAddedInAPassWaitForTheNextFrame) {
    class Spawner : public Behaviour {
      public:
        explicit Spawner(Calls& calls) : calls(calls) {}

      private:
        void OnFrame() override {
            if (spawned)
                return;
            spawned = true;
            Owner().Add<Recorder>(calls).Label = "added";
            GetWorld().Create("New").Add<Recorder>(calls).Label = "new";
            GetWorld().FlushCreated();
        }
        Calls& calls;
        bool spawned = false;
    };
    TestWorld world;
    Calls calls;
    world.Create("Spawner").Add<Spawner>(calls);
    world.Frames(1);
    EXPECT_EQ(calls, (Calls{"added.create", "new.create"}));
    calls.clear();
    world.Frames(1);
    EXPECT_EQ(calls, (Calls{"added.start", "new.start", "added.frame", "new.frame", "added.after",
                            "new.after", "added.gui", "new.gui"}));
}
} // namespace
