/*
 * Checks that an object turns toward a target at a limited rate without moving, and what happens
 * to roll and to a target with no direction.
 */
#include "support/TestWorld.h"

#include "follower/RotateTowards.h"

#include <gtest/gtest.h>

namespace {
// Members are initialised in the order they are declared, so the world has to come first: the
// references below it point into it.
struct Turner {
    TestWorld world;
    GameObject& goal = world.Create("Goal");
    GameObject& turner = world.Create("Turner");
    follower::RotateTowards& turn = turner.Add<follower::RotateTowards>();

    Turner(Vec3 goalAt, float speed) {
        goal.GetTransform().SetPosition(goalAt);
        turn.target = &goal;
        turn.speed = speed;
    }
    Transform& Placement() { return turner.GetTransform(); }
};
} // namespace

TEST(RotateTowards, TurnsAtItsRateInRadiansPerSecondWithoutMoving) {
    Turner t({10, 0, 0}, 1);
    t.world.Frames(30); // half a second of frame time: half a radian
    Vec3 expected{std::sin(0.5f), 0, std::cos(0.5f)};
    EXPECT_NEAR(glm::length(t.Placement().Forward() - expected), 0, 1e-4f);
    EXPECT_EQ(t.Placement().Position(), Vec3(0));
    // In all 150 frames allow 2.5 radians, more than the quarter turn of 1.57 needed, so the turn
    // must stop on the target.
    t.world.Frames(120);
    EXPECT_NEAR(glm::length(t.Placement().Forward() - axis::Right), 0, 1e-5f);
}

TEST(RotateTowards, KeepsADirectionAlreadyOnTheTargetAndDropsTheRoll) {
    Turner t({0, 0, 10}, 5);
    t.Placement().SetEulerAngles({0, 0, 30});
    // One frame at this rate allows about 4.8 degrees, yet the 30 degrees of roll are gone at
    // once: the rate does not limit them.
    t.world.Frames(1);
    EXPECT_NEAR(glm::length(t.Placement().Forward() - axis::Forward), 0, 1e-6f);
    EXPECT_NEAR(glm::length(t.Placement().Up() - axis::Up), 0, 1e-6f);
}

TEST(RotateTowards, SittingOnTheTargetLeavesTheRotationAsItIs) {
    // Goal and turner share one position, so there is no direction to turn to.
    Turner t({0, 0, 0}, 5);
    t.Placement().SetEulerAngles({10, 20, 30});
    Quat before = t.Placement().Rotation();
    t.world.Frames(3);
    EXPECT_EQ(t.Placement().Rotation(), before);
}
