/*
 * Places tagged objects around a seeker, runs one frame so that the search does its work, and
 * checks both the object it returns and the line it logs. The three cases are a clear nearest, a
 * tie and no enemy at all.
 */
#include "support/TestWorld.h"

#include "course/FindClosestEnemy.h"

#include <gtest/gtest.h>

namespace {
GameObject& Enemy(TestWorld& world, const char* name, Vec3 at, const char* tag = "Enemy") {
    GameObject& enemy = world.Create(name);
    enemy.SetTag(tag);
    enemy.GetTransform().SetPosition(at);
    return enemy;
}
} // namespace

TEST(FindClosestEnemy, NamesTheNearestEnemyInTheLogWhenFirstEnabled) {
    // From the seeker at (0, 0, 1), Far is 29 away, Near about 5.1 and the untagged friend about
    // 1.4, so ignoring the tag would name the friend.
    TestWorld world;
    Enemy(world, "Far", {0, 0, 30});
    Enemy(world, "Near", {3, 4, 0});
    Enemy(world, "Nearer but a friend", {0, 1, 0}, "Untagged");
    GameObject& seeker = world.Create("Seeker");
    seeker.GetTransform().SetPosition({0, 0, 1});
    auto& search = seeker.Add<FindClosestEnemy>();
    world.Frames(1);
    ASSERT_NE(search.FindClosestEnemyFunction(), nullptr);
    EXPECT_EQ(search.FindClosestEnemyFunction()->Name(), "Near");
    ASSERT_FALSE(world.GetLog().All().empty());
    EXPECT_EQ(world.GetLog().All().back().text, "Near");
}

TEST(FindClosestEnemy, TheFirstFromTheTagSearchWinsATie) {
    TestWorld world;
    // All three lie 5 from the origin, so only their order can decide.
    Enemy(world, "First", {0, 0, 5});
    Enemy(world, "Second", {0, 5, 0});
    Enemy(world, "Third", {-5, 0, 0});
    auto& search = world.Create("Seeker").Add<FindClosestEnemy>();
    world.Frames(1);
    ASSERT_NE(search.FindClosestEnemyFunction(), nullptr);
    EXPECT_EQ(search.FindClosestEnemyFunction()->Name(), "First");
}

TEST(FindClosestEnemy, WithoutEnemiesFindsNoneAndSaysSo) {
    TestWorld world;
    auto& search = world.Create("Seeker").Add<FindClosestEnemy>();
    world.Frames(1);
    EXPECT_EQ(search.FindClosestEnemyFunction(), nullptr);
    EXPECT_TRUE(world.GetLog().Contains(LogLevel::Info, "No object is tagged \"Enemy\""));
}
