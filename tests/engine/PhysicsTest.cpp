/*
 * Runs small worlds and counts how often overlapping colliders are reported to the behaviours on
 * their objects. A Flyer moves its object in the physics steps, a ContactCounter notes the
 * callbacks, and Scene puts a sphere and a gate box together for the common case. The tests
 * arrange the objects, let game time advance and then read the counters. A contact marks the
 * beginning of an overlap, so a second one is expected only after the first overlap has ended and
 * a physics step has seen that.
 */
#include "support/TestWorld.h"

#include "engine/Behaviour.h"
#include "scenes/Dimensions.h"

#include <gtest/gtest.h>

namespace {
// Keeps the names in the order in which the contacts arrived, so a test can check the order as
// well as the number.
class ContactCounter : public Behaviour {
  public:
    int contacts = 0;
    std::vector<std::string> with;
    void OnTriggerContact(Collider& other) override {
        ++contacts;
        with.push_back(other.Owner().Name());
    }
};

// Flies along +z at a fixed speed every physics step, as the craft and the follower do.
class Flyer : public Behaviour {
  public:
    float speed = 0;
    // Movement comes in jumps of one step's length, so a fast object can be in front of a thin
    // trigger in one step and behind it in the next.
    void OnPhysicsStep() override { GetTransform().Translate({0, 0, speed * Time().DeltaTime()}); }
};

// The pointers refer to objects and components inside world, so they must not be used once the
// scene is gone.
struct Scene {
    TestWorld world;
    GameObject* mover = nullptr;
    GameObject* gate = nullptr;
    ContactCounter* moverContacts = nullptr;
    ContactCounter* gateContacts = nullptr;

    // The gate is centred at z = 20. With a depth of 4 its faces lie at 18 and 22, and a sphere of
    // radius 1 first touches it at z = 17.
    Scene(float moverRadius, Vec3 gateSize, float speed, float startZ) {
        mover = &world.Create("Mover");
        mover->GetTransform().SetPosition({0, 0, startZ});
        mover->Add<SphereCollider>().SetRadius(moverRadius);
        mover->Add<Flyer>().speed = speed;
        moverContacts = &mover->Add<ContactCounter>();
        gate = &world.Create("Gate");
        gate->GetTransform().SetPosition({0, 0, 20});
        auto& box = gate->Add<BoxCollider>();
        // The mover's sphere is left as it comes. One trigger in the pair is enough for both
        // objects to be told.
        box.isTrigger = true;
        box.SetSize(gateSize);
        gateContacts = &gate->Add<ContactCounter>();
    }
};
} // namespace

TEST(TriggerContacts, BeginExactlyOnceOnEachSide) {
    Scene scene(1, {10, 10, 4}, 20, 0);
    // Two seconds at speed 20 carry the mover from 0 to 40, in at 17 and out again at 23, so the
    // count covers the whole passage.
    scene.world.Advance(2);
    EXPECT_EQ(scene.moverContacts->contacts, 1);
    EXPECT_EQ(scene.gateContacts->contacts, 1);
    EXPECT_EQ(scene.moverContacts->with, std::vector<std::string>{"Gate"});
    EXPECT_EQ(scene.gateContacts->with, std::vector<std::string>{"Mover"});
}

TEST(TriggerContacts, NoneMissedAtTopSpeedWithTheAuthoredSizes) {
    using namespace dimensions;
    struct Case {
        const char* what;
        float radius;
        Vec3 trigger;
    };
    const Case cases[] = {
        {"craft through a gate", CraftTriggerRadius, {GateTriggerSize, GateTriggerSize, GateTriggerDepth}},
        {"sphere against a thin trigger", SphereRadius, {4, 4, 0.2f}},
    };
    // Every phase of the step against the trigger: the mover starts at a different fraction of a step.
    float stepLength = TopSpeed * 0.02f;
    for (const Case& c : cases)
        for (int phase = 0; phase < 16; ++phase) {
            SCOPED_TRACE(testing::Message() << c.what << ", phase " << phase);
            Scene scene(c.radius, c.trigger, TopSpeed, stepLength * phase / 16.0f);
            scene.world.Advance(0.5);
            EXPECT_EQ(scene.gateContacts->contacts, 1);
        }
}

TEST(TriggerContacts, NeedATriggerAndALiveEnabledCollider) {
    struct Case {
        const char* what;
        bool trigger, enabled, active;
        int contacts;
    };
    const Case cases[] = {
        {"trigger", true, true, true, 1},
        {"two solid colliders", false, true, true, 0},
        {"disabled collider", true, false, true, 0},
        {"inactive object", true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene(1, {10, 10, 4}, 20, 0);
        auto* box = scene.gate->Get<BoxCollider>();
        // The switches are set before the first Advance, so no physics step sees the gate in its
        // default state.
        box->isTrigger = c.trigger;
        box->SetEnabled(c.enabled);
        scene.gate->SetActive(c.active);
        scene.world.Advance(2);
        EXPECT_EQ(scene.moverContacts->contacts, c.contacts);
    }
}

TEST(TriggerContacts, BeginAgainAfterLeavingOrBeingSwitchedBackOn) {
    Scene scene(1, {10, 10, 4}, 0, 20); // resting inside the gate
    scene.world.Advance(0.1);
    EXPECT_EQ(scene.moverContacts->contacts, 1);
    scene.gate->Get<BoxCollider>()->SetEnabled(false);
    // The steps in between have to see the collider switched off. Without them the two changes
    // would cancel out and the overlap would never have ended.
    scene.world.Advance(0.1);
    scene.gate->Get<BoxCollider>()->SetEnabled(true);
    scene.world.Advance(0.1);
    EXPECT_EQ(scene.moverContacts->contacts, 2);
}

TEST(TriggerContacts, AColliderResizedAtRestIsTestedAgain) {
    Scene scene(1, {10, 10, 4}, 0, 24); // resting just beyond the gate's far face
    scene.world.Advance(0.1);
    EXPECT_EQ(scene.moverContacts->contacts, 0);
    // The gate's far face is at 22 and the sphere at z = 24 reaches down to 23, a gap of 1. A
    // radius of 3 reaches down to 21 and overlaps, although neither object has moved.
    scene.mover->Get<SphereCollider>()->SetRadius(3);
    scene.world.Advance(0.1);
    EXPECT_EQ(scene.moverContacts->contacts, 1);
    // Shrinking the sphere ends the first contact. The deeper gate below then has its face at 24,
    // past the sphere's near side at 23, which begins the second one.
    scene.mover->Get<SphereCollider>()->SetRadius(1);
    scene.world.Advance(0.1);
    scene.gate->Get<BoxCollider>()->SetSize({10, 10, 8});
    scene.world.Advance(0.1);
    EXPECT_EQ(scene.moverContacts->contacts, 2);
}

// None of the objects is given a position, so they share the default one and the three overlaps
// begin in the same step. The order of the names then comes from the engine and not from movement.
TEST(TriggerContacts, ComeInCreationOrderWithinAStep) {
    TestWorld world;
    auto& probe = world.Create("Probe");
    probe.Add<SphereCollider>().SetRadius(1);
    auto& counter = probe.Add<ContactCounter>();
    for (const char* name : {"First", "Second", "Third"}) {
        auto& trigger = world.Create(name).Add<BoxCollider>();
        trigger.isTrigger = true;
        trigger.SetSize({4, 4, 4});
    }
    world.Advance(0.05);
    EXPECT_EQ(counter.with, (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST(TriggerContacts, AHandlerAddedDuringAnOverlapSeesItBeginOnlyWhenItDoesAgain) {
    TestWorld world;
    auto& gate = world.Create("Gate");
    gate.GetTransform().SetPosition({0, 0, 20});
    auto& box = gate.Add<BoxCollider>();
    box.isTrigger = true;
    box.SetSize({10, 10, 4});
    auto& mover = world.Create("Mover");
    mover.GetTransform().SetPosition({0, 0, 20});
    mover.Add<SphereCollider>().SetRadius(1);
    world.Advance(0.1); // overlapping, with nobody to tell
    auto& late = mover.Add<ContactCounter>();
    world.Advance(0.1);
    // The overlap began before the counter was added, and an overlap that merely continues is not
    // reported again.
    EXPECT_EQ(late.contacts, 0);
    // At z = 40 the sphere is well clear of the gate's face at 22. The steps that follow end the
    // overlap, so that the return counts as a new beginning.
    mover.GetTransform().SetPosition({0, 0, 40});
    world.Advance(0.1);
    mover.GetTransform().SetPosition({0, 0, 20});
    world.Advance(0.1);
    EXPECT_EQ(late.contacts, 1);
}

TEST(TriggerContacts, BeginWhenATurningBoxSweepsOntoAColliderAtRest) {
    TestWorld world;
    auto& bar = world.Create("Bar");
    auto& box = bar.Add<BoxCollider>();
    box.isTrigger = true;
    box.SetSize({20, 1, 1}); // across x: clear of the sphere above it
    auto& ball = world.Create("Ball");
    // The ball spans y = 7 to 9, while the bar lying across x reaches only 0.5 above the centre.
    ball.GetTransform().SetPosition({0, 8, 0});
    ball.Add<SphereCollider>().SetRadius(1);
    auto& counter = ball.Add<ContactCounter>();
    world.Advance(0.1);
    EXPECT_EQ(counter.contacts, 0);
    // Standing on end, the bar reaches from y = -10 to 10 and covers the ball. Its position has
    // not changed, so the turn alone has to get the pair tested again.
    bar.GetTransform().SetEulerAngles({0, 0, 90}); // turned on the spot to lie along y
    world.Advance(0.1);
    EXPECT_EQ(counter.contacts, 1);
}
