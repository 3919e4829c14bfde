/*
 * Tests two spawners that place copies of a template in circles around themselves, as their own
 * children. Ring builds a world with one spawner and runs the frame in which the copies appear,
 * and ExpectOnRing checks one copy against its angle and radius. Template and prefab name must
 * both be in place before that first frame.
 */
#include "support/TestWorld.h"

#include "course/SpawnInCircleMeteoroids.h"
#include "course/SpawnInCircleTrails.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// A spawner at a place, with a plain template to copy.
template <class Spawner> struct Ring {
    TestWorld world;
    GameObject& spawner = world.Create("Spawner");

    explicit Ring(Vec3 at) {
        // Stands in for the scene's own template, so the tests check placement alone.
        world.Engine().AddTemplate("Rock", [](World& w) -> GameObject& { return w.Create("Rock"); });
        spawner.GetTransform().SetPosition(at);
        spawner.Add<Spawner>().prefab = "Rock";
        world.Frames(1);
    }
    Transform& Copy(size_t index) { return spawner.GetTransform().Child(index); }
};

// The copy stands at `degrees` about +z from straight up, `radius` from the centre, up axis outward.
void ExpectOnRing(Transform& copy, Vec2 centre, float radius, float degrees) {
    float theta = glm::radians(degrees);
    // Zero degrees is straight up and angles grow towards -x: 90 degrees gives (-1, 0).
    Vec2 outward{-std::sin(theta), std::cos(theta)};
    Vec2 offset = Vec2(copy.Position()) - centre;
    EXPECT_NEAR(glm::length(offset - outward * radius), 0, 1e-3f);
    EXPECT_NEAR(glm::length(copy.Up() - Vec3(outward, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(copy.Forward() - axis::Forward), 0, 1e-5f);
}
} // namespace

TEST(SpawnInCircleMeteoroids, BuildsTwoRingsOfTenAlongTheSameSpokesWithRandomDepths) {
    Ring<SpawnInCircleMeteoroids> ring({0, 0, 1000});
    ASSERT_EQ(ring.spawner.GetTransform().ChildCount(), 20u);
    bool depthsDiffer = false;
    for (size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        Transform& copy = ring.Copy(i);
        EXPECT_EQ(copy.Owner().Name(), "Rock");
        // Children 0 to 9 form the inner ring and 10 to 19 the outer one, on the same angles.
        // Child 13, for example, stands at 3 * 36 = 108 degrees and radius 150.
        ExpectOnRing(copy, {0, 0}, i < 10 ? 75.0f : 150.0f, 36.0f * static_cast<float>(i % 10));
        float z = copy.Position().z;
        // The depth is the spawner's 1000 plus a whole offset from -25 to 24.
        EXPECT_GE(z, 975);
        EXPECT_LE(z, 1024);
        EXPECT_EQ(z, std::round(z));
        depthsDiffer = depthsDiffer || z != ring.Copy(0).Position().z;
    }
    // One copy that differs from the first is enough to show that depths are drawn per copy.
    EXPECT_TRUE(depthsDiffer);
}

TEST(SpawnInCircleTrails, BuildsOneEvenRingOfAHundredAtItsOwnDepth) {
    Ring<SpawnInCircleTrails> ring({5, -3, 40});
    ASSERT_EQ(ring.spawner.GetTransform().ChildCount(), 100u);
    for (size_t i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        ExpectOnRing(ring.Copy(i), {5, -3}, 20, 3.6f * static_cast<float>(i));
        EXPECT_NEAR(ring.Copy(i).Position().z, 40, 1e-4f);
    }
    // Index 25 lies on -x.
    EXPECT_NEAR(glm::length(ring.Copy(25).Position() - Vec3(-15, -3, 40)), 0, 1e-4f);
}

TEST(SpawnInCircleTrails, TheRingMovesWithItsSpawner) {
    Ring<SpawnInCircleTrails> ring({0, 0, 0});
    Vec3 before = ring.Copy(10).Position();
    ring.spawner.GetTransform().SetPosition({0, 0, 300});
    ring.spawner.GetTransform().SetEulerAngles({0, 0, 90});
    ring.world.Frames(1);
    // The spawner began at the origin without rotation, so the old world position is also the
    // local one, and turning then shifting it gives the new place.
    Vec3 expected = Vec3(0, 0, 300) + AngleAxis(90, axis::Forward) * before;
    EXPECT_NEAR(glm::length(ring.Copy(10).Position() - expected), 0, 1e-4f);
    // Still a hundred after another frame, so the ring is built once and then carried along.
    EXPECT_EQ(ring.spawner.GetTransform().ChildCount(), 100u);
}

TEST(SpawnInCircleMeteoroids, WithoutItsTemplateLogsOneErrorAndPlacesNothing) {
    TestWorld world;
    GameObject& spawner = world.Create("Spawner");
    spawner.Add<SpawnInCircleMeteoroids>().prefab = "Missing";
    world.Frames(1);
    EXPECT_EQ(spawner.GetTransform().ChildCount(), 0u);
    int errors = 0;
    for (const LogLine& line : world.GetLog().All())
        errors += line.level == LogLevel::Error && line.text.find("\"Missing\"") != std::string::npos;
    // One error for the whole spawner, not one for each copy it could not place.
    EXPECT_EQ(errors, 1);
}
