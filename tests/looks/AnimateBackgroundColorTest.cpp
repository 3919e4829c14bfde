/*
 * Checks a camera background that swings between two colours with the time of the game clock. One
 * test follows it through a whole cycle, the other starts late with its own colours and duration.
 */
#include "support/TestWorld.h"

#include "engine/Rendering.h"
#include "looks/AnimateBackgroundColor.h"

#include <gtest/gtest.h>

namespace {
void ExpectNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}
} // namespace

TEST(AnimateBackgroundColor, SwingsFromRedToBlueAndBackEverySixSeconds) {
    struct Case {
        double time;
        Color expected;
    };
    // One way takes 3 seconds, so 1.5 is half red and half blue, and 4.5 is the same mix on the
    // way back. Times must ascend, as the clock is advanced by the difference.
    const Case cases[] = {
        {0, colors::Red},          {1.5, {0.5f, 0, 0.5f, 1}}, {3, colors::Blue},
        {4.5, {0.5f, 0, 0.5f, 1}}, {6, colors::Red},          {7.5, {0.5f, 0, 0.5f, 1}},
    };
    TestWorld world;
    auto& camera = world.Create("Camera").Add<Camera>();
    // Starts in another mode, so that the check below shows the script switching it.
    camera.clearMode = ClearMode::DepthOnly;
    camera.Owner().Add<AnimateBackgroundColor>();
    world.Frames(1);
    EXPECT_EQ(camera.clearMode, ClearMode::SolidColor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        world.Advance(c.time - world.Now());
        ExpectNear(camera.backgroundColor, c.expected);
    }
}

TEST(AnimateBackgroundColor, FollowsTheGameClockNotTheMomentItAppeared) {
    TestWorld world;
    world.Advance(1.5);
    auto& camera = world.Create("Camera").Add<Camera>();
    auto& swing = camera.Owner().Add<AnimateBackgroundColor>();
    swing.color1 = colors::Black;
    swing.color2 = colors::White;
    swing.duration = 2;
    world.Frames(1);
    float t = static_cast<float>(world.Now()) / 2;
    ExpectNear(camera.backgroundColor, {t, t, t, 1});
    // Counted from the camera's own appearance the mix would be near 0; above 0.75 the two
    // readings cannot be confused.
    EXPECT_GT(t, 0.75f);
}
