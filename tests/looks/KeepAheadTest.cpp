/*
 * Checks that an object stays put until its target is more than 60 units ahead, then moves on by
 * its span.
 */
#include "support/TestWorld.h"

#include "looks/KeepAhead.h"

#include <gtest/gtest.h>

TEST(KeepAhead, JumpsAheadOnceLeftBehindAndCentresOnTheTarget) {
    TestWorld world;
    GameObject& craft = world.Create("Player");
    GameObject& ring = world.Create("Ring");
    ring.GetTransform().SetPosition({0, 0, 100});
    auto& keep = ring.Add<KeepAhead>();
    keep.target = &craft;
    craft.GetTransform().SetPosition({12, -3, 160});
    world.Frames(2);
    EXPECT_EQ(ring.GetTransform().Position(), Vec3(0, 0, 100)) << "exactly the distance behind stays";
    craft.GetTransform().SetPosition({12, -3, 161});
    world.Frames(1);
    // The span is added to the ring's old z, not to the target's; x and y come from the target.
    EXPECT_EQ(ring.GetTransform().Position(), Vec3(12, -3, 100 + keep.span));
}
