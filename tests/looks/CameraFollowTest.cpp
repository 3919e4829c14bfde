/*
 * Checks a camera that trails its target by a fixed distance along z and drops its own rotation,
 * and that it leaves both alone when it has no target.
 */
#include "support/TestWorld.h"

#include "looks/CameraFollow.h"

#include <gtest/gtest.h>

TEST(CameraFollow, StaysTwentyUnitsBehindTheTargetLookingAlongZ) {
    TestWorld world;
    GameObject& craft = world.Create("Craft");
    craft.GetTransform().SetPosition({3, 4, 50});
    GameObject& camera = world.Create("Camera");
    // Tilted on all axes, so that looking along z afterwards must be the script's doing.
    camera.GetTransform().SetEulerAngles({10, 20, 30});
    camera.Add<CameraFollow>().target = &craft;

    world.Frames(1);
    // 50 less 20 gives 30, with x and y taken over unchanged; the jump to 120 is followed within
    // one frame, without easing.
    EXPECT_EQ(camera.GetTransform().Position(), Vec3(3, 4, 30));
    EXPECT_NEAR(glm::length(camera.GetTransform().Forward() - axis::Forward), 0, 1e-6f);

    craft.GetTransform().SetPosition({-7, 2, 120});
    world.Frames(1);
    EXPECT_EQ(camera.GetTransform().Position(), Vec3(-7, 2, 100));
}

TEST(CameraFollow, WithoutATargetLeavesTheCameraWhereItIs) {
    TestWorld world;
    GameObject& camera = world.Create("Camera");
    camera.GetTransform().SetPosition({1, 2, 3});
    camera.GetTransform().SetEulerAngles({0, 45, 0});
    Quat rotation = camera.GetTransform().Rotation();
    camera.Add<CameraFollow>();
    world.Frames(5);
    EXPECT_EQ(camera.GetTransform().Position(), Vec3(1, 2, 3));
    EXPECT_EQ(camera.GetTransform().Rotation(), rotation);
}
