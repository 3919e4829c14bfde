/*
 * Builds gates and pickups from the game's templates and checks their parts, then flies spheres
 * through a gate to see which lanes are free. FlyThrough joins a gate, a moving craft and the
 * spheres it carries; the spheres count their own contacts with obstacles as the world steps. The
 * number of lives is a static field that outlasts a world, so each run resets the game-wide fields
 * first and sets the lives it needs before the gate is used.
 */
#include "course/CourseWorld.h"

#include "course/PointsCollisionScript.h"
#include "course/WaypointScript.h"
#include "follower/FollowerScript.h"
#include "rules/ScoringScript.h"
#include "scenes/Dimensions.h"
#include "screens/ArrowSpriteScript.h"
#include "screens/ArrowTriangleScript.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
using namespace dimensions;

// Adds one for each contact reported with a collider whose owner is tagged "Obstacle". The gate's
// own trigger box carries another tag, so passing through the frame does not count.
class ObstacleHits : public Behaviour {
  public:
    int hits = 0;
    void OnTriggerContact(Collider& other) override { hits += other.Owner().Tag() == "Obstacle"; }
};

// Flies along its own forward axis every physics step, as the craft does.
class Flyer : public Behaviour {
  public:
    // Stays 0 until Fly sets it, so frames can run to let the gate get ready while the craft keeps
    // its starting place.
    float speed = 0;
    void OnPhysicsStep() override { GetTransform().Translate({0, 0, speed * Time().DeltaTime()}); }
};

// A gate from the real template ahead of a craft carrying spheres of the authored size, all
// meeting through the world's trigger contacts.
struct FlyThrough {
    // Must stay declared above gate, whose initializer creates the gate in this course.
    CourseWorld course;
    GameObject& gate;
    std::vector<ObstacleHits*> spheres;

    explicit FlyThrough(float startZ) : gate(course.NewGate({0, 0, 60})) {
        course.PlaceCraft({0, 0, startZ});
        course.craft.Add<Flyer>();
    }
    ObstacleHits& AddSphere(float localX) {
        // A child of the craft, so it moves and rolls with it; localX is the sphere's place to the
        // side in the craft's own axes.
        GameObject& sphere = course.world.Create("Sphere", &course.craft);
        sphere.GetTransform().SetLocalPosition({localX, 0, 0});
        auto& collider = sphere.Add<SphereCollider>();
        collider.isTrigger = true;
        collider.SetRadius(SphereRadius);
        spheres.push_back(&sphere.Add<ObstacleHits>());
        return *spheres.back();
    }
    void Fly() {
        course.craft.Get<Flyer>()->speed = TopSpeed;
        course.world.Advance(1.0); // 106 units: well through the gate
    }
};

// Starting points spread over one physics step of the top speed.
float Phase(int index) {
    // One step of 0.02 s at 106 units a second covers 2.12 units, so indexes 0 to 3 start at 0,
    // 0.53, 1.06 and 1.59. Index 4 would repeat index 0 one step later. The shifts change where
    // the steps fall against the bars, so a result cannot hang on one lucky alignment.
    return TopSpeed * 0.02f * static_cast<float>(index) / 4;
}
} // namespace

TEST(GateTemplate, BuildsAGateWhosePartsAreObstaclesUnderItsPartHolder) {
    ResetGameWideFields();
    CourseWorld course;
    GameObject& first = course.NewGate({0, 0, 0});
    GameObject& second = course.NewGate({0, 0, 50});
    for (GameObject* gate : {&first, &second}) {
        EXPECT_NE(gate->Get<WaypointScript>(), nullptr);
        EXPECT_TRUE(gate->Get<BoxCollider>()->isTrigger);
        EXPECT_EQ(gate->Get<MeshRenderer>()->sharedMaterial, course.gateMaterials.frame);
        EXPECT_EQ(PartHolder(*gate).GetTransform().ChildCount(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            GameObject& part = GatePart(*gate, i);
            EXPECT_EQ(part.Tag(), "Obstacle");
            EXPECT_EQ(part.Parent()->Parent(), gate);
            EXPECT_TRUE(part.Get<BoxCollider>()->isTrigger);
            EXPECT_EQ(part.Get<MeshRenderer>()->sharedMaterial, course.gateMaterials.obstacle);
        }
        // No frame has run yet: this is the state in which the template hands the gate over, with
        // the parts inactive and their renderers off.
        EXPECT_EQ(CourseWorld::PartsOn(*gate), (std::array<bool, 3>{false, false, false}));
        EXPECT_EQ(CourseWorld::RenderersOn(*gate), (std::array<bool, 3>{false, false, false}));
    }
    EXPECT_NE(course.gateMaterials.frame, course.gateMaterials.obstacle);
}

TEST(GateTemplate, TheSideBarsCarryArrowMarkersShownAtOneLifeOnTheirCraftSidePointingAcross) {
    ResetGameWideFields();
    CourseWorld course;
    GameObject& gate = course.NewGate({0, 0, 60});
    // Looks among the direct children only. A missing marker throws, which fails the test with its
    // name, so callers can use the reference unchecked.
    auto marker = [](GameObject& part, const std::string& name) -> GameObject& {
        for (Transform* child : part.GetTransform().Children())
            if (child->Owner().Name() == name)
                return child->Owner();
        throw std::runtime_error("no marker " + name + " on " + part.Name());
    };
    for (size_t i : {0u, 1u}) {
        EXPECT_NE(marker(GatePart(gate, i), "Arrow").Get<ArrowSpriteScript>(), nullptr);
        for (const char* name : {"Triangle-L", "Triangle-R"}) {
            EXPECT_NE(marker(GatePart(gate, i), name).Get<ArrowTriangleScript>(), nullptr);
            EXPECT_EQ(marker(GatePart(gate, i), name).Get<MeshRenderer>()->sharedMaterial,
                      course.gateMaterials.frame);
        }
    }
    // The middle bar carries its rim only.
    ASSERT_EQ(GatePart(gate, 2).GetTransform().ChildCount(), 1u);
    EXPECT_EQ(GatePart(gate, 2).GetTransform().Child(0).Owner().Name(), "Rim");

    ScoringScript::Life = 2;
    ArrangeGateParts(gate, {true, true, false});
    course.world.Frames(2);
    for (size_t i : {0u, 1u})
        EXPECT_FALSE(marker(GatePart(gate, i), "Arrow").Get<Renderer>()->IsEnabled()) << "two lives";

    ScoringScript::Life = 1;
    // Each side bar is shown in turn with the middle one, leaving the other side as the open lane
    // the arrow must point to.
    for (size_t shown : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "part " << shown << " and the middle one shown");
        ArrangeGateParts(gate, {shown == 0, shown == 1, true});
        course.world.Frames(1);
        GameObject& part = GatePart(gate, shown);
        // The craft starts at z = -20 and the gate stands at 60, so the face it meets first is the
        // one with the lower z.
        float nearFace = part.GetTransform().Position().z - ObstacleDepth / 2;
        for (const char* name : {"Arrow", "Triangle-L", "Triangle-R"}) {
            SCOPED_TRACE(name);
            GameObject& shape = marker(part, name);
            EXPECT_TRUE(shape.Get<Renderer>()->IsEnabled());
            // Flat across the flight line, in front of the bar as the craft comes.
            Transform& placed = shape.GetTransform();
            // The absolute value accepts a shape turned either way round, as long as it lies
            // across the flight line.
            EXPECT_NEAR(std::abs(placed.Forward().z), 1, 1e-4f);
            auto* body = shape.Get<MeshRenderer>();
            // A shape without a MeshRenderer has no vertices to test, so its origin stands in for
            // them.
            for (Vec3 corner : body ? body->mesh->vertices : std::vector<Vec3>{Vec3(0)})
                EXPECT_LT(placed.TransformPoint(corner).z, nearFace);
        }
        // The arrow points over the middle lane, toward the other side.
        Vec3 across = GatePart(gate, 2).GetTransform().Position() - part.GetTransform().Position();
        // The arrow's own right axis is the way it points; a positive product means less than 90
        // degrees off the direction to the middle bar.
        EXPECT_GT(glm::dot(marker(part, "Arrow").GetTransform().Right(), across), 0);
    }
}

TEST(GateTemplate, BuildsAPointsPickupWithASharedLook) {
    ResetGameWideFields();
    CourseWorld course;
    GameObject& pickup = *course.world.Engine().Instantiate("Points");
    GameObject& another = *course.world.Engine().Instantiate("Points");
    EXPECT_EQ(pickup.Tag(), "Points");
    EXPECT_TRUE(pickup.Get<SphereCollider>()->isTrigger);
    EXPECT_NE(pickup.Get<PointsCollisionScript>(), nullptr);
    // Both pickups are compared with the one material that the template returned, so a copy made
    // for each pickup would fail.
    EXPECT_EQ(pickup.Get<MeshRenderer>()->sharedMaterial, course.pointsMaterial);
    EXPECT_EQ(another.Get<MeshRenderer>()->sharedMaterial, course.pointsMaterial);
}

TEST(GateGeometry, AtOneLifeEachArrangementLeavesExactlyTheLaneOfItsOffPartFree) {
    const std::array<bool, 3> arrangements[] = {
        {true, false, true}, {false, true, true}, {true, true, false}};
    const float lanes[] = {-SphereOffset, 0, SphereOffset};
    for (const auto& arrangement : arrangements)
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(testing::Message() << "parts " << arrangement[0] << arrangement[1] << arrangement[2]
                                            << ", phase " << phase);
            std::vector<float> freeLanes;
            float offPartX = 0;
            // Every lane gets a world of its own, so a hit in one flight cannot change the gate
            // for the next.
            for (float lane : lanes) {
                ResetGameWideFields();
                ScoringScript::Life = 1;
                FlyThrough run(Phase(phase));
                ArrangeGateParts(run.gate, arrangement);
                ObstacleHits& sphere = run.AddSphere(lane);
                run.course.world.Frames(1); // the gate turns to face the craft
                for (size_t i = 0; i < 3; ++i)
                    if (!arrangement[i])
                        offPartX = GatePart(run.gate, i).GetTransform().Position().x;
                // The place of the off part was read above after the frame that turned the gate,
                // since turning may move it to the other side.
                run.Fly();
                EXPECT_LE(sphere.hits, 1);
                if (sphere.hits == 0)
                    freeLanes.push_back(lane);
            }
            // One free lane, no more and no fewer: with none the gate could not be passed, and the
            // next line reads element 0.
            ASSERT_EQ(freeLanes.size(), 1u);
            EXPECT_NEAR(freeLanes[0], offPartX, 1e-3f);
        }
}

TEST(GateGeometry, AtTwoLivesThePairRolledToTheBarsPassesAndOneAcrossThemIsHit) {
    int crossedUnrolled = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        for (float extraRoll : {0.0f, 90.0f}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", roll off the bars by " << extraRoll);
            ResetGameWideFields();
            ScoringScript::Life = 2;
            FlyThrough run(0);
            // Seeded before the frames in which the follower draws the yaw, so each seed gives the
            // same gate again.
            run.course.world.Engine().GetRandom().Seed(seed);
            // The real follower arms the gate: parts 0 and 1 on, the holder at a random yaw.
            GameObject& follower = run.course.world.Create("Follower");
            // Put right on the gate, so that its collider meets the gate's trigger at once. The
            // tag checked below shows that this happened.
            follower.GetTransform().SetPosition({0, 0, 60});
            follower.Add<SphereCollider>().SetRadius(3);
            follower.Add<FollowerScript>();
            run.course.world.Frames(3);
            ASSERT_EQ(run.gate.Tag(), "Checkpoint uncleared");
            run.course.world.Engine().Destroy(follower);

            Vec3 bars = PartHolder(run.gate).GetTransform().Rotation() * axis::Forward;
            // The angle of the bars as seen along the flight line, with their z part ignored: bars
            // along x give 0 degrees, along y 90. Rolling the craft by it puts the two spheres on
            // a line parallel to the bars, and 90 more puts them across.
            float barRoll = glm::degrees(std::atan2(bars.y, bars.x));
            run.course.craft.GetTransform().SetEulerAngles({0, 0, barRoll + extraRoll});
            ObstacleHits& right = run.AddSphere(SphereOffset);
            ObstacleHits& left = run.AddSphere(-SphereOffset);
            run.Fly();
            // Across the bars each sphere must hit exactly once, so a pair in which one slips
            // through fails as well.
            int expected = extraRoll == 0 ? 0 : 1;
            EXPECT_EQ(right.hits, expected);
            EXPECT_EQ(left.hits, expected);
        }
        // Unrolled: hit whenever the bars stand well across the pair's horizontal line.
        ResetGameWideFields();
        ScoringScript::Life = 2;
        FlyThrough run(0);
        run.course.world.Engine().GetRandom().Seed(seed);
        run.course.world.Frames(1);
        // Turns the holder by hand where the follower did it above. The frame before lets the gate
        // face the craft first.
        PartHolder(run.gate).GetTransform().RotateAbout(
            axis::Up, run.course.world.Engine().GetRandom().Range(0.0f, 360.0f));
        ArrangeGateParts(run.gate, {true, true, false});
        Vec3 bars = PartHolder(run.gate).GetTransform().Rotation() * axis::Forward;
        ObstacleHits& right = run.AddSphere(SphereOffset);
        ObstacleHits& left = run.AddSphere(-SphereOffset);
        run.Fly();
        // The direction has length 1, so 0.5 means more than 30 degrees from the horizontal.
        // Flatter bars may or may not be hit by the level pair, so nothing is expected of them.
        if (std::abs(bars.y) > 0.5f) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", unrolled");
            EXPECT_GE(right.hits + left.hits, 1);
            ++crossedUnrolled;
        }
    }
    // Without this the check above could pass by never running: at least 4 of the 12 seeds must
    // give bars steep enough.
    EXPECT_GE(crossedUnrolled, 4);
}
