/*
 * Checks a steady spin about an object's own axis, and a second script that must leave its object
 * untouched.
 */
#include "support/TestWorld.h"

#include "looks/RandomRotation.h"
#include "looks/RotateMesh.h"

#include <gtest/gtest.h>

TEST(RotateMesh, SpinsFiveHundredDegreesPerSecondAboutItsOwnXAxis) {
    TestWorld world;
    GameObject& mesh = world.Create("Spinner");
    // The yaw moves the object's x axis away from the world's, so a spin about the wrong one would
    // fail.
    mesh.GetTransform().SetEulerAngles({0, 90, 0});
    Quat before = mesh.GetTransform().Rotation();
    mesh.Add<RotateMesh>();
    world.Frames(6); // 0.1 s of frame time
    // 0.1 seconds at 500 degrees per second is 50 degrees; multiplied on the right, the turn is
    // about the object's own axis.
    Quat expected = before * AngleAxis(50, axis::Right);
    EXPECT_NEAR(std::abs(glm::dot(mesh.GetTransform().Rotation(), expected)), 1, 1e-5f);
}

TEST(RandomRotation, ChangesNothing) {
    TestWorld world;
    GameObject& rock = world.Create("Rock");
    rock.GetTransform().SetPosition({1, 2, 3});
    rock.GetTransform().SetEulerAngles({10, 20, 30});
    Quat before = rock.GetTransform().Rotation();
    rock.Add<RandomRotation>();
    world.Frames(10);
    EXPECT_EQ(rock.GetTransform().Rotation(), before);
    EXPECT_EQ(rock.GetTransform().Position(), Vec3(1, 2, 3));
}
