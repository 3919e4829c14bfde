/*
 * Tests what happens when the craft's two spheres touch obstacles and pickups: lives lost and
 * regained, explosions, sphere placement and the rearrangement of armed gates. The fixture builds
 * a craft that stands still and links both PlayerSphereScripts to each other, then brings gates,
 * loose obstacles or pickups onto the spheres. Step runs the world and counts the sound of a hit
 * on the way. Lives, steering and the half-second pause between hits are static fields shared by
 * both spheres, so SetUp resets them before anything is built.
 */
#include "course/CourseWorld.h"

#include "course/PlayerSphereScript.h"
#include "craft/ControlScript.h"
#include "rules/ScoringScript.h"
#include "scenes/Dimensions.h"
#include "screens/GUI_Game.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using namespace dimensions;

// The craft's sphere pair as the game scene authors it, on a craft that stands still, and gates
// from the real template to bring obstacles onto the spheres.
class SpherePair : public testing::Test {
  protected:
    CourseWorld course;
    GameObject* right = nullptr;
    GameObject* left = nullptr;
    ParticleSystem* rightExplosion = nullptr;
    ParticleSystem* leftExplosion = nullptr;

    void SetUp() override {
        ResetGameWideFields();
        ScoringScript::Life = 2;
        course.PlaceCraft({0, 0, 0});
        GameObject& sounds = course.world.Create("UnclearedSound");
        sounds.SetTag("UnclearedSound");
        sounds.Add<AudioSource>();
        rightExplosion = &course.world.Create("ExplosionR", &course.craft).Add<ParticleSystem>();
        leftExplosion = &course.world.Create("ExplosionL", &course.craft).Add<ParticleSystem>();
        right = &Sphere("Sphere-R", SphereOffset);
        left = &Sphere("Sphere-L", -SphereOffset);
        // Linking waits until both spheres exist, because each script refers to the pair. It also
        // comes before the first frame, so no script runs with its references unset.
        for (GameObject* sphere : {right, left}) {
            auto& script = *sphere->Get<PlayerSphereScript>();
            script.SphereR = right;
            script.SphereL = left;
            script.SphereR_explosion = rightExplosion;
            script.SphereL_explosion = leftExplosion;
        }
        course.world.Frames(1);
    }

    GameObject& Sphere(const char* name, float x) {
        GameObject& sphere = course.world.Create(name, &course.craft);
        sphere.SetTag("PlayerSphere");
        sphere.GetTransform().SetLocalPosition({x, 0, 0});
        sphere.Add<MeshRenderer>();
        auto& collider = sphere.Add<SphereCollider>();
        collider.isTrigger = true;
        collider.SetRadius(SphereRadius);
        // The order of creation matters: the tests reach these two as Child(0) and Child(1).
        course.world.Create("Glow", &sphere);
        course.world.Create("Trail", &sphere);
        sphere.Add<PlayerSphereScript>();
        return sphere;
    }

    static PlayerSphereScript& Script(GameObject* sphere) { return *sphere->Get<PlayerSphereScript>(); }

    // An armed gate over the craft: its parts 0 and 1 stand at x -3 and +3, where the spheres are.
    GameObject& GateOverBothSpheres() {
        GameObject& gate = course.NewGate({0, 0, 0}, "Checkpoint uncleared");
        ArrangeGateParts(gate, {true, true, false});
        return gate;
    }
    // A loose obstacle moved onto a point of the world in the next physics step.
    GameObject& Obstacle(Vec3 at) {
        GameObject& obstacle = course.world.Create("Obstacle");
        obstacle.SetTag("Obstacle");
        obstacle.GetTransform().SetPosition(at);
        auto& box = obstacle.Add<BoxCollider>();
        box.isTrigger = true;
        box.SetSize({1, 1, 1});
        return obstacle;
    }
    int UnclearedPlays() const { return plays; }
    // Audio events are kept for one frame only, so the frames are run one by one and read after
    // each. Time passed through world.Advance instead would leave plays uncounted.
    void Step(double seconds) {
        double end = course.world.Now() + seconds;
        // The small margin keeps rounding in the summed frame times from adding an extra frame at
        // the end.
        while (course.world.Now() + 1e-9 < end) {
            course.world.Frames(1);
            for (const AudioEvent& event : course.world.Engine().AudioEventsThisFrame())
                plays += event.source == "UnclearedSound" && event.event == "play";
        }
    }

  private:
    // Runs on over the whole test and is not reset between steps.
    int plays = 0;
};
} // namespace

TEST_F(SpherePair, BothSpheresHitInOneFrameCostOneLife) {
    GameObject& gate = GateOverBothSpheres();
    Step(0.1);
    EXPECT_EQ(ScoringScript::Life, 1);
    // The flags add up as 0 or 1. Either sphere may be the one that takes the hit, so the test
    // asks for exactly one and not for a particular one.
    EXPECT_EQ(Script(right).AlreadyCollided + Script(left).AlreadyCollided, 1);
    EXPECT_EQ(UnclearedPlays(), 1);
    // Only 0.1 second has passed, so the half-second pause that spares the other sphere is still
    // on.
    EXPECT_FALSE(PlayerSphereScript::CanCollide);
    // The gate that was hit goes back to an unarmed one with its parts off, so it cannot cost a
    // second life.
    EXPECT_EQ(gate.Tag(), "Waypoint");
    EXPECT_EQ(CourseWorld::PartsOn(gate), (std::array<bool, 3>{false, false, false}));
}

TEST_F(SpherePair, AHitExplodesTheSphereAndSwitchesItOffHalfASecondLater) {
    GameObject& obstacle = Obstacle({SphereOffset, 0, 0});
    Step(0.05);
    ASSERT_TRUE(Script(right).AlreadyCollided);
    EXPECT_FALSE(Script(left).AlreadyCollided);
    EXPECT_FALSE(right->Get<SphereCollider>()->IsEnabled());
    EXPECT_FALSE(right->Child(0).ActiveSelf());
    EXPECT_FALSE(right->Child(1).ActiveSelf());
    EXPECT_FALSE(rightExplosion->Particles().empty());
    EXPECT_TRUE(leftExplosion->Particles().empty());
    EXPECT_TRUE(right->ActiveSelf());
    EXPECT_TRUE(GUI_Game::ShowDirectionArrows);
    EXPECT_TRUE(ControlScript::SlowDown);
    EXPECT_EQ(obstacle.Tag(), "Obstacle") << "a loose obstacle has no gate to release";

    // Together with the 0.05 above this makes 0.55 second, just past the delay after which the
    // sphere goes off and hits count again.
    Step(0.5);
    EXPECT_FALSE(right->ActiveSelf());
    EXPECT_TRUE(PlayerSphereScript::CanCollide);
}

TEST_F(SpherePair, AnObstacleWithinHalfASecondOfAHitCostsNothing) {
    Obstacle({SphereOffset, 0, 0});
    Step(0.05);
    ASSERT_EQ(ScoringScript::Life, 1);
    Obstacle({0, 0, 0}); // the surviving sphere sits in the middle at one life
    Step(0.2);
    EXPECT_EQ(ScoringScript::Life, 1);
    EXPECT_FALSE(Script(left).AlreadyCollided);
    Step(0.35);
    // About 0.6 second has passed since the hit, so the pause is over. A new obstacle is used
    // because it brings a new contact with it.
    Obstacle({0, 0, 0});
    Step(0.05);
    EXPECT_EQ(ScoringScript::Life, 0);
    EXPECT_EQ(UnclearedPlays(), 2);
}

TEST_F(SpherePair, AtOneLifeTheSurvivingSphereShiftsWithTheSteering) {
    struct Case {
        const char* what;
        bool left, right;
        float x;
    };
    const Case cases[] = {
        {"no steering", false, false, 0},
        {"steering left", true, false, -3},
        {"steering right", false, true, 3},
        {"both flags: the last test wins", true, true, 3},
    };
    // A sphere marked as hit is skipped by the placement, so the left one should hold its offset
    // through all the cases.
    Script(left).AlreadyCollided = true; // hit earlier: no longer placed
    ScoringScript::Life = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlScript::SteeringLeft = c.left;
        ControlScript::SteeringRight = c.right;
        Step(0.02);
        EXPECT_EQ(right->GetTransform().LocalPosition(), Vec3(c.x, 0, 0));
        EXPECT_EQ(left->GetTransform().LocalPosition(), Vec3(-SphereOffset, 0, 0));
    }
    ScoringScript::Life = 2;
    ControlScript::SteeringLeft = true;
    Step(0.02);
    EXPECT_EQ(right->GetTransform().LocalPosition(), Vec3(3, 0, 0)) << "at two lives the sphere stays";
}

TEST_F(SpherePair, TheDropToOneLifeRearrangesEveryArmedGate) {
    // These gates stand at z 100 to 1050, well clear of the spheres, so nothing but the loss of a
    // life can change them.
    std::vector<GameObject*> armed;
    for (int i = 0; i < 20; ++i) {
        armed.push_back(&course.NewGate({0, 0, 100.0f + 50 * i}, "Checkpoint uncleared"));
        ArrangeGateParts(*armed.back(), {true, true, false});
    }
    // An unarmed gate among the armed ones shows that the rearrangement goes by tag.
    GameObject& fresh = course.NewGate({0, 0, 80}, "Waypoint");
    GameObject& hit = GateOverBothSpheres();
    Step(0.05);
    ASSERT_EQ(ScoringScript::Life, 1);
    EXPECT_EQ(hit.Tag(), "Waypoint");
    EXPECT_EQ(CourseWorld::PartsOn(hit), (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(CourseWorld::PartsOn(fresh), (std::array<bool, 3>{false, false, false}));
    // The sum covers both scripts because either sphere may have taken the hit. The gate that was
    // hit is not among the 20, as it has already lost its armed tag.
    ASSERT_EQ(Script(right).checkpointsUncleared.size() + Script(left).checkpointsUncleared.size(), 20u);
    int partZeroOn = 0;
    for (GameObject* gate : armed) {
        auto on = CourseWorld::PartsOn(*gate);
        EXPECT_TRUE(on[2]);
        // One life needs the middle part and exactly one of the two side parts.
        EXPECT_NE(on[0], on[1]);
        // A part that is active but not drawn, or the reverse, would show up here.
        EXPECT_EQ(CourseWorld::RenderersOn(*gate), on);
        partZeroOn += on[0];
    }
    // The side is drawn per gate. With an even chance, twenty gates would all fall on the same
    // side in only 2 of 2^20 cases, so both bounds are strict.
    EXPECT_GT(partZeroOn, 0);
    EXPECT_LT(partZeroOn, 20);
}

TEST_F(SpherePair, AHitAtOneLifeEndsTheLivesAndChangesNothingElse) {
    ScoringScript::Life = 1;
    // Sets up one life by hand, as if the left sphere had been hit earlier and had already gone.
    Script(left).AlreadyCollided = true;
    left->SetActive(false);
    GameObject& armed = course.NewGate({0, 0, 100}, "Checkpoint uncleared");
    ArrangeGateParts(armed, {true, true, false});
    GameObject& gate = course.NewGate({0, 0, 0}, "Checkpoint uncleared");
    ArrangeGateParts(gate, {true, false, true}); // part 2 stands in the middle, on the sphere
    Step(0.05);
    EXPECT_EQ(ScoringScript::Life, 0);
    // Unlike the drop from two lives to one, the last hit gives no arrows and no slow-down, and
    // leaves the gates as they are.
    EXPECT_FALSE(GUI_Game::ShowDirectionArrows);
    EXPECT_FALSE(ControlScript::SlowDown);
    EXPECT_EQ(gate.Tag(), "Checkpoint uncleared");
    EXPECT_EQ(CourseWorld::PartsOn(gate), (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(CourseWorld::PartsOn(armed), (std::array<bool, 3>{true, true, false}));
    EXPECT_FALSE(rightExplosion->Particles().empty());
    Step(0.5);
    EXPECT_FALSE(right->ActiveSelf());
}

TEST_F(SpherePair, APickupGivesTheLifeBackOnlyAtOneLife) {
    GameObject& pickup = *course.world.Engine().Instantiate("Points");
    pickup.GetTransform().SetPosition({SphereOffset, 0, 0});
    Step(0.05);
    EXPECT_EQ(ScoringScript::Life, 2) << "at two lives a pickup changes nothing";
    // Removed so that it cannot be picked up again when the life count drops to one below.
    course.world.Engine().Destroy(pickup);

    GameObject& first = Obstacle({-SphereOffset, 0, 0}); // the left sphere is lost
    // Long enough for the lost sphere to be switched off and for the pause between hits to end,
    // both half a second after the contact.
    Step(0.6);
    // The obstacle sits where the left sphere will come back, so leaving it there could cost the
    // regained life at once.
    course.world.Engine().Destroy(first);
    ASSERT_EQ(ScoringScript::Life, 1);
    ASSERT_FALSE(left->ActiveSelf());
    GameObject& second = *course.world.Engine().Instantiate("Points");
    second.GetTransform().SetPosition({0, 0, 0}); // on the surviving sphere in the middle
    Step(0.05);
    EXPECT_EQ(ScoringScript::Life, 2);
    // A regained life has to undo every part of the loss: the object, its collider, its renderer,
    // both children and the mark of the hit.
    EXPECT_TRUE(left->ActiveSelf()) << "the lost sphere flies again";
    EXPECT_TRUE(left->Get<SphereCollider>()->IsEnabled());
    EXPECT_TRUE(left->Get<MeshRenderer>()->IsEnabled());
    EXPECT_TRUE(left->Child(0).ActiveSelf() && left->Child(1).ActiveSelf());
    EXPECT_FALSE(Script(left).AlreadyCollided);
    // The survivor leaves the middle as well, so both spheres are back at their two-life offsets.
    EXPECT_EQ(right->GetTransform().LocalPosition(), Vec3(SphereOffset, 0, 0));
    EXPECT_EQ(left->GetTransform().LocalPosition(), Vec3(-SphereOffset, 0, 0));

    course.world.Engine().Destroy(second); // behind the craft by now
    Obstacle({-SphereOffset, 0, 0});
    Step(0.05);
    EXPECT_EQ(ScoringScript::Life, 1) << "and can be lost again";
}

TEST_F(SpherePair, ARegainedLifeGivesEveryArmedGateItsTwoLifeArrangementBack) {
    std::vector<GameObject*> armed;
    for (int i = 0; i < 10; ++i) {
        armed.push_back(&course.NewGate({0, 0, 100.0f + 50 * i}, "Checkpoint uncleared"));
        ArrangeGateParts(*armed.back(), {true, false, true}); // as armed at one life
    }
    GameObject& fresh = course.NewGate({0, 0, 80}, "Waypoint");
    ScoringScript::Life = 1;
    Script(left).AlreadyCollided = true;
    left->SetActive(false);
    // Taken before the pickup is touched, since the rotations are overwritten when the life comes
    // back.
    std::vector<Quat> held;
    for (GameObject* gate : armed)
        held.push_back(PartHolder(*gate).GetTransform().LocalRotation());

    course.world.Engine().Instantiate("Points")->GetTransform().SetPosition({0, 0, 0});
    Step(0.05);
    ASSERT_EQ(ScoringScript::Life, 2);
    int turned = 0;
    for (size_t i = 0; i < armed.size(); ++i) {
        // The middle part goes off and both side parts come on, whichever of them was on at one
        // life.
        EXPECT_EQ(CourseWorld::PartsOn(*armed[i]), (std::array<bool, 3>{true, true, false}));
        EXPECT_EQ(CourseWorld::RenderersOn(*armed[i]), CourseWorld::PartsOn(*armed[i]));
        turned += PartHolder(*armed[i]).GetTransform().LocalRotation() != held[i];
    }
    EXPECT_EQ(turned, 10) << "each holder takes a random yaw";
    EXPECT_EQ(CourseWorld::PartsOn(fresh), (std::array<bool, 3>{false, false, false}));
}
