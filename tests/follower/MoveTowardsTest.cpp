/*
 * Checks that a mover closes in on its target at a fixed speed, lands exactly on it, follows it
 * when it moves and rests once it is gone.
 */
#include "support/TestWorld.h"

#include "follower/MoveTowards.h"

#include <gtest/gtest.h>

TEST(MoveTowards, ArrivesAtItsSpeedStopsOnTheTargetAndNeverPassesIt) {
    TestWorld world;
    GameObject& goal = world.Create("Goal");
    goal.GetTransform().SetPosition({0, 0, 10});
    GameObject& mover = world.Create("Mover");
    auto& move = mover.Add<follower::MoveTowards>();
    move.target = &goal;
    move.speed = 5;

    world.Frames(1);
    EXPECT_NEAR(mover.GetTransform().Position().z, 5.0f / 60, 1e-5f);
    float lastDistance = 10;
    // Ten units at 5 per second take two seconds, after which the position must equal the goal
    // exactly, without overshoot or jitter.
    while (world.Now() < 2) {
        world.Frames(1);
        Vec3 position = mover.GetTransform().Position();
        float distance = glm::length(goal.GetTransform().Position() - position);
        EXPECT_LE(distance, lastDistance);
        EXPECT_LE(position.z, 10);
        lastDistance = distance;
    }
    EXPECT_EQ(mover.GetTransform().Position(), Vec3(0, 0, 10));
    world.Advance(1);
    EXPECT_EQ(mover.GetTransform().Position(), Vec3(0, 0, 10));
}

TEST(MoveTowards, FollowsAMovingTargetAndStaysStillWithoutOne) {
    TestWorld world;
    GameObject& goal = world.Create("Goal");
    goal.GetTransform().SetPosition({0, 0, 10});
    GameObject& mover = world.Create("Mover");
    auto& move = mover.Add<follower::MoveTowards>();
    move.target = &goal;
    move.speed = 60;
    world.Frames(1);
    // At 60 units per second a frame covers one unit, so the mover is at (0, 0, 1). The goal now
    // stands straight above it, and the next step goes only upward.
    goal.GetTransform().SetPosition({0, 10, 1});
    world.Frames(1);
    EXPECT_NEAR(glm::length(mover.GetTransform().Position() - Vec3(0, 1, 1)), 0, 1e-5f);

    world.Engine().Destroy(goal);
    // Gives the destruction a frame to take effect before the resting place is noted.
    world.Frames(1);
    Vec3 left = mover.GetTransform().Position();
    world.Frames(5);
    EXPECT_EQ(mover.GetTransform().Position(), left);
}
