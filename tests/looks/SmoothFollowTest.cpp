/*
 * Checks a camera that chases a target's heading and height by a damped share per frame and looks
 * at it. The single-frame tests build a fresh world per case and choose the damping so that one
 * frame covers a known share of the way. The others let the camera settle with its default
 * settings, or run it with no target.
 */
#include "support/TestWorld.h"

#include "looks/SmoothFollow.h"

#include <gtest/gtest.h>

namespace {
// Signed difference of two headings, -180 to 180.
float HeadingDifference(float a, float b) {
    // Keeps headings on both sides of north close together: 359.9995 against 0 gives -0.0005,
    // where a plain subtraction would give almost 360.
    return WrapDegrees(a - b + 180) - 180;
}

// Must equal the length of one test world frame, because the dampings below are a share divided by
// it.
constexpr float FrameStep = 1.0f / 60.0f;
} // namespace

TEST(SmoothFollow, TurnsTheShorterWayByTheDampedShareOfTheYaw) {
    struct Case {
        float ownYaw, targetYaw;
        float share; // rotationDamping × frame time
        float expectedYaw;
    };
    // From 10 to 350 is 20 degrees down, so half the way ends at 0. A share of 2 would overshoot
    // to 330 if it were not held to 1.
    const Case cases[] = {
        {10, 350, 0.5f, 0}, // through 0, not through 180
        {350, 10, 0.5f, 0},    {0, 90, 0.5f, 45},
        {10, 350, 1, 350},     {10, 350, 2, 350}, // held to the wanted yaw
        {200, 20, 0.25f, 245}, // half a turn apart: d = 180 is not more than 180, so it turns up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownYaw << " to " << c.targetYaw << " by " << c.share);
        TestWorld world;
        GameObject& craft = world.Create("Craft");
        craft.GetTransform().SetEulerAngles({0, c.targetYaw, 0});
        GameObject& camera = world.Create("Camera");
        camera.GetTransform().SetEulerAngles({0, c.ownYaw, 0});
        auto& follow = camera.Add<SmoothFollow>();
        follow.target = &craft;
        // A share of 0.5 becomes a damping of 30, which times 1/60 s is 0.5 again.
        follow.rotationDamping = c.share / FrameStep;
        world.Frames(1);
        EXPECT_NEAR(HeadingDifference(camera.GetTransform().EulerAngles().y, c.expectedYaw), 0, 1e-3f);
    }
}

// Half of the 15 units gives 7.5. A share of 3 would land at 45 if it were not limited.
TEST(SmoothFollow, ChasesTheHeightByTheDampedShareAndTakesItAtOnceFromOne) {
    struct Case {
        float share; // heightDamping × frame time
        float expectedHeight;
    };
    // From 0 toward the target's 10 + height 5.
    const Case cases[] = {{0.5f, 7.5f}, {1, 15}, {3, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        TestWorld world;
        GameObject& craft = world.Create("Craft");
        craft.GetTransform().SetPosition({0, 10, 0});
        GameObject& camera = world.Create("Camera");
        auto& follow = camera.Add<SmoothFollow>();
        follow.target = &craft;
        follow.heightDamping = c.share / FrameStep;
        world.Frames(1);
        EXPECT_NEAR(camera.GetTransform().Position().y, c.expectedHeight, 1e-4f);
    }
}

TEST(SmoothFollow, SettlesTenBehindAndFiveAboveAStillTargetLookingAtIt) {
    TestWorld world;
    GameObject& craft = world.Create("Craft");
    craft.GetTransform().SetPosition({2, 1, 40});
    craft.GetTransform().SetEulerAngles({0, 90, 0});
    GameObject& camera = world.Create("Camera");
    camera.GetTransform().SetPosition({0, 0, 0});
    camera.Add<SmoothFollow>().target = &craft;
    // Long enough for the remaining error, which shrinks by a share each frame, to fall below the
    // tolerances.
    world.Advance(10);

    // Heading 90: behind the craft is toward -x.
    Vec3 position = camera.GetTransform().Position();
    EXPECT_NEAR(glm::length(position - Vec3(-8, 6, 40)), 0, 1e-3f);
    // The view goes to the craft itself, not level: 10 forward and 5 down.
    Vec3 towardCraft = glm::normalize(craft.GetTransform().Position() - position);
    EXPECT_NEAR(glm::length(camera.GetTransform().Forward() - towardCraft), 0, 1e-4f);
}

TEST(SmoothFollow, WithoutATargetLeavesTheCameraWhereItIs) {
    TestWorld world;
    GameObject& camera = world.Create("Camera");
    camera.GetTransform().SetPosition({1, 2, 3});
    camera.Add<SmoothFollow>();
    world.Frames(5);
    EXPECT_EQ(camera.GetTransform().Position(), Vec3(1, 2, 3));
}
