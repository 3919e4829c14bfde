/*
 * Flies a follower through gates in a simulated world and checks its steering, its speed and how
 * it arms what it passes. A gate's state is read from its tag, its three parts and the rotation of
 * their holder. Lives, speed and speed factor are static fields that outlive a world, so the
 * fixture resets them whenever it builds a new one. Tests that loop over cases rebuild the world
 * for each, then place gates, run frames and look at the result.
 */
#include "follower/FollowerScript.h"

#include "craft/ControlScript.h"
#include "rules/ScoringScript.h"
#include "scenes/Dimensions.h"
#include "scenes/GateTemplate.h"
#include "support/TestWorld.h"
#include "vocabulary/GateParts.h"

#include "backends/desktop/FramePacer.h"
#include <array>
#include <cmath>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {
// The follower with its trail, and gates from the real template.
class Follower : public testing::Test {
  protected:
    std::unique_ptr<TestWorld> world;
    GameObject* follower = nullptr;
    GameObject* trail = nullptr;

    void SetUp() override { Fresh(2); }

    // Replaces the whole world, so references to gates of the previous one are dead after this
    // call. The reset runs before the lives and the speed factor are set, so that it cannot undo
    // them.
    void Fresh(int life) {
        ResetGameWideFields();
        ScoringScript::Life = life;
        ControlScript::IncreasedSpeedFactor = 1.25f;
        world = std::make_unique<TestWorld>();
        AddGateTemplate(world->Engine());
        follower = &world->Create("Follower");
        auto& collider = follower->Add<SphereCollider>();
        collider.isTrigger = true;
        collider.SetRadius(dimensions::FollowerRadius);
        trail = &world->Create("Trail", follower);
        follower->Add<FollowerScript>().FollowerTrail = trail;
    }

    // Makes a copy of the template that the fixture registers, so it works only after Fresh. The
    // default tag marks a gate as fresh; the follower arms no other kind.
    GameObject& Gate(Vec3 at, const char* tag = "Waypoint") {
        GameObject& gate = *world->Engine().Instantiate("Waypoint");
        gate.GetTransform().SetPosition(at);
        gate.SetTag(tag);
        return gate;
    }
    Vec3 Position() const { return follower->GetTransform().Position(); }
    Vec3 Forward() const { return follower->GetTransform().Forward(); }
};

// Reads each part's own active flag, while RenderersOn reads whether its renderer is enabled. An
// armed gate must agree in both. RenderersOn dereferences the renderer, so each part has to carry
// one.
std::array<bool, 3> PartsOn(GameObject& gate) {
    return {GatePart(gate, 0).ActiveSelf(), GatePart(gate, 1).ActiveSelf(), GatePart(gate, 2).ActiveSelf()};
}
std::array<bool, 3> RenderersOn(GameObject& gate) {
    auto shown = [&](size_t i) { return GatePart(gate, i).Get<Renderer>()->IsEnabled(); };
    return {shown(0), shown(1), shown(2)};
}
} // namespace

TEST_F(Follower, FliesStraightAlongItsForwardAxisWithoutAGate) {
    // A yaw of 90 degrees turns forward from z to x, so the whole flight shows in x and z must
    // stay at 0.
    follower->GetTransform().SetEulerAngles({0, 90, 0});
    world->Frames(61); // 60 frame steps of 1/60 s
    EXPECT_NEAR(Position().x, 50 + 50.0f / 60, 1e-3f);
    EXPECT_NEAR(Position().z, 0, 1e-3f);
    EXPECT_EQ(FollowerScript::FollowerSpeed, 50);
}

TEST_F(Follower, SteersForTheFirstOfTwoEquallyNearGatesAndKeepsItWhenNoneIsFresh) {
    // Both gates lie about 56.6 units away, so distance cannot decide and the one created first
    // must win.
    GameObject& first = Gate({-40, 0, 40});
    Gate({40, 0, 40});
    world->Frames(1);
    EXPECT_LT(Forward().x, 0);
    first.SetTag("Checkpoint cleared");
    for (GameObject* gate : world->Engine().FindAllWithTag("Waypoint"))
        gate->SetTag("Checkpoint cleared");
    // At 5 radians per second one frame turns the nose by about 0.083 radians, an x of about
    // -0.08. Getting past -0.5 therefore needs steering to go on in the frames after the tags
    // changed.
    world->Frames(10);
    EXPECT_LT(Forward().x, -0.5f) << "still turning toward the last target";
}

TEST_F(Follower, FliesAtTheSpeedOfTheLivesLeftAndDropsItsTrailAtOneLife) {
    struct Case {
        int life;
        float unitsPerSecond;
        bool trailOn;
    };
    // 62.5 is the base speed of 50 times the factor 1.25. No lives gives the same speed as one
    // life but keeps the trail, and at three lives the follower stands still.
    for (Case c : {Case{2, 50, true}, Case{1, 62.5f, false}, Case{0, 62.5f, true}, Case{3, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "Life " << c.life);
        Fresh(c.life);
        // The first frame lets the script start before the measurement; with no gate to steer for,
        // the change in z over one second is the speed.
        world->Frames(1);
        float before = Position().z;
        world->Advance(1.0);
        EXPECT_NEAR(Position().z - before, c.unitsPerSecond, 1e-2f);
        EXPECT_EQ(trail->ActiveSelf(), c.trailOn);
    }
}

TEST_F(Follower, AtTwoLivesArmsAFreshGateWithPartsZeroAndOneAndARandomYaw) {
    std::vector<GameObject*> gates;
    // The gates stand at z 10, 60 and 110, all within the 150 units flown in three seconds at 50.
    for (int i = 0; i < 3; ++i)
        gates.push_back(&Gate({0, 0, 10.0f + 50 * i}));
    Quat before = PartHolder(*gates[0]).GetTransform().LocalRotation();
    world->Advance(3.0);
    std::vector<float> yaws;
    for (GameObject* gate : gates) {
        ASSERT_EQ(gate->Tag(), "Checkpoint uncleared");
        EXPECT_EQ(PartsOn(*gate), (std::array<bool, 3>{true, true, false}));
        EXPECT_EQ(RenderersOn(*gate), PartsOn(*gate));
        // Taking the old rotation out on the left leaves the turn in the holder's own frame. If
        // that turn keeps the up axis in place, it is a pure yaw, which the forward axis then
        // gives as an angle.
        Quat turn = glm::inverse(before) * PartHolder(*gate).GetTransform().LocalRotation();
        EXPECT_LT(glm::distance(turn * axis::Up, axis::Up), 1e-4f) << "a turn about the holder's own up";
        Vec3 turnedForward = turn * axis::Forward;
        yaws.push_back(glm::degrees(std::atan2(turnedForward.x, turnedForward.z)));
    }
    // Neighbouring gates must differ, which shows that the yaw is drawn anew for each gate and not
    // once per flight.
    EXPECT_NE(yaws[0], yaws[1]);
    EXPECT_NE(yaws[1], yaws[2]);
}

// Speeds from the start to the top of the level-up ladder at one life.
constexpr std::array<float, 5> FlightSpeeds{50, 62.5f, 75, 85, 85 * 1.25f};

// Flies at `speed` with the lives that give it: the top speeds only come at one life.
void SetFlightSpeed(float speed) {
    // At one life the flown speed is the stored one times the factor, so the factor is divided out
    // first: 106.25 is stored as 85. Speeds up to 85 are flown at two lives and stored as they
    // are.
    FollowerScript::FollowerSpeed = speed > 85 ? speed / ControlScript::IncreasedSpeedFactor : speed;
}
int LivesFor(float speed) {
    return speed > 85 ? 1 : 2;
}

// At 60 frames a second, and at the longest frame a window's clock gives: the follower moves in
// its frames, so a longer frame could carry it past a gate's trigger between two contact checks.
TEST_F(Follower, ArmsAGateItFliesThroughAtAnySlantAndSpeedAndFrameTime) {
    for (int frameRate : {60, static_cast<int>(std::lround(1 / FramePacer::MaxDelta))})
        for (float speed : FlightSpeeds) {
            for (int degrees = 0; degrees <= 80; degrees += 10) {
                SCOPED_TRACE(testing::Message() << speed << " units/s at " << degrees << " degrees, "
                                                << frameRate << " frames a second");
                Fresh(LivesFor(speed));
                world->Engine().GetClock().SetCaptureFrameRate(frameRate);
                GameObject& gate = Gate({0, 0, 0}); // its plane across z
                float slant = glm::radians(static_cast<float>(degrees));
                Vec3 heading{std::sin(slant), 0, std::cos(slant)};
                // Starting 40 units back along the heading makes the path cross the gate's origin
                // at the chosen slant.
                follower->GetTransform().SetPosition(-40.0f * heading);
                follower->GetTransform().SetRotation(LookRotation(heading));
                world->Frames(1);
                // Set after the first frame, so that nothing the script does to the field in that
                // frame can replace it.
                SetFlightSpeed(speed);
                // Even the slowest speed covers 75 units in this time, well past the 40 to the
                // gate.
                world->Advance(1.5);
                EXPECT_EQ(gate.Tag(), "Checkpoint uncleared");
            }
        }
}

TEST_F(Follower, ReachesAGateThatStartsInsideItsTightestTurn) {
    for (float speed : FlightSpeeds) {
        SCOPED_TRACE(testing::Message() << speed << " units/s");
        Fresh(LivesFor(speed));
        world->Frames(1);
        SetFlightSpeed(speed);
        // Abeam at one turn radius: turning toward it at the full rate would only circle it.
        float turnRadius = speed / 5;
        GameObject& gate = Gate(Position() + Vec3(turnRadius, 0, 0));
        world->Advance(5);
        EXPECT_EQ(gate.Tag(), "Checkpoint uncleared");
    }
}

TEST_F(Follower, LeavesGatesThatAreNoLongerFreshAsTheyAre) {
    for (const char* tag : {"Checkpoint uncleared", "Checkpoint cleared"}) {
        SCOPED_TRACE(tag);
        Fresh(2);
        // At z 10 the gate lies on the flight path and is passed within the second, so its
        // unchanged state is not for want of contact.
        GameObject& gate = Gate({0, 0, 10}, tag);
        Quat holder = PartHolder(gate).GetTransform().LocalRotation();
        world->Advance(1.0);
        EXPECT_EQ(gate.Tag(), tag);
        EXPECT_EQ(PartsOn(gate), (std::array<bool, 3>{false, false, false}));
        EXPECT_EQ(PartHolder(gate).GetTransform().LocalRotation(), holder);
    }
}

TEST_F(Follower, AtOneLifeArmsTwoOfThreePartsInTheTablesProportions) {
    Fresh(1);
    GameObject& gate = Gate({0, 0, 0});
    Quat holder = PartHolder(gate).GetTransform().LocalRotation();
    world->Frames(1);
    FollowerScript::FollowerSpeed = 0; // hold the follower inside the gate's trigger
    auto& trigger = *gate.Get<BoxCollider>();
    // The trigger's centre is given in the gate's own space and has to be brought into world space
    // first.
    follower->GetTransform().SetPosition(gate.GetTransform().TransformPoint(trigger.center));
    auto& collider = *follower->Get<SphereCollider>();
    std::map<int, int> freedPart;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        // Each round makes a new contact: the collider comes on, the gate is armed and read, then
        // the tag is made fresh and the collider goes off for a step. Without that step off, the
        // follower would simply remain inside and there would be no new entry to arm the gate.
        collider.SetEnabled(true);
        world->Advance(0.02);
        ASSERT_EQ(gate.Tag(), "Checkpoint uncleared");
        auto on = PartsOn(gate);
        ASSERT_EQ(on[0] + on[1] + on[2], 2);
        ASSERT_EQ(RenderersOn(gate), on);
        // Finds the one part left off: with part 0 on it is 2 if part 1 is on too, else 1; with
        // part 0 off it is 0. So {true, false, true} counts for part 1.
        ++freedPart[on[0] ? on[1] ? 2 : 1 : 0];
        gate.SetTag("Waypoint");
        collider.SetEnabled(false);
        world->Advance(0.02);
    }
    // Two of the five equally likely draws free this part, so about 800 of 2000 are expected, give
    // or take 80.
    EXPECT_NEAR(freedPart[1] / double(draws), 0.4, 0.04) << "draws 0 and 3";
    EXPECT_NEAR(freedPart[0] / double(draws), 0.4, 0.04) << "draws 1 and 4";
    EXPECT_NEAR(freedPart[2] / double(draws), 0.2, 0.04) << "draw 2";
    Quat now = PartHolder(gate).GetTransform().LocalRotation();
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_GT(std::abs(glm::dot(now, holder)), 1 - 1e-6f) << "no yaw at one life";
}
