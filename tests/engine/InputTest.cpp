/*
 * Checks that timed text scripts are parsed and played into Input, and what keys, axis and touches
 * then read. Scripts run as the world's game time advances, with the input read between frames.
 * The last tests feed Input directly, where BeginFrame moves a touch on to its next phase.
 */
#include "support/TestWorld.h"

#include "app/InputScript.h"

#include <gtest/gtest.h>

TEST(InputScript, AMalformedLineIsAnErrorNamingItsNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.5 key down left\n1 key dwn left\n", "line 2"},
        {"# comment\n\nabc key down left\n", "line 3"},
        {"1 touch down 10\n", "line 1"},
        {"1 key down nosuchkey\n", "unknown key"},
        {"1 touch up 3\n", "line 1"},
    };
    for (auto [text, expected] : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(text, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(InputScript, FeedsKeysAndTouchesAtTheirGameTimes) {
    TestWorld world;
    world.Script("0.5 key down left\n1.0 key up left\n1.0 touch down 100 50\n1.5 touch up\n");
    world.Advance(0.5);
    EXPECT_TRUE(world.GetInput().GetKeyDown(KeyCode::Left));
    EXPECT_EQ(world.GetInput().GetAxisRaw("Horizontal"), -1);
    world.Frames(1);
    EXPECT_FALSE(world.GetInput().GetKeyDown("left")) << "down only in the frame it went down";
    EXPECT_EQ(world.GetInput().GetAxisRaw("Horizontal"), -1) << "still held";
    // One frame has already passed since 0.5 s, so this lands on 1.0 s, where the key lifts and
    // the touch begins.
    world.Advance(0.5 - 1.0 / 60);
    EXPECT_EQ(world.GetInput().GetAxisRaw("Horizontal"), 0);
    ASSERT_EQ(world.GetInput().TouchCount(), 1);
    EXPECT_EQ(world.GetInput().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(world.GetInput().GetTouch(0).position, Vec2(100, 50));
    world.Frames(1);
    EXPECT_EQ(world.GetInput().GetTouch(0).phase, TouchPhase::Stationary);
    world.Advance(0.5 - 1.0 / 60); // to 1.5 s, when the finger lifts
    // A lifted touch stays listed for one frame so that its end can be read.
    ASSERT_EQ(world.GetInput().TouchCount(), 1);
    EXPECT_EQ(world.GetInput().GetTouch(0).phase, TouchPhase::Ended);
    world.Frames(1);
    EXPECT_EQ(world.GetInput().TouchCount(), 0);
}

TEST(Input, HorizontalAxisIsRawAndBothSidesCancel) {
    struct Case {
        std::vector<KeyCode> held;
        float axis;
    };
    // Arrows and letters share the axis: Left gives -1 and D gives +1, so together they read 0.
    const Case cases[] = {
        {{}, 0},
        {{KeyCode::Left}, -1},
        {{KeyCode::A}, -1},
        {{KeyCode::Right}, 1},
        {{KeyCode::D}, 1},
        {{KeyCode::Left, KeyCode::D}, 0},
    };
    for (const Case& c : cases) {
        Input input;
        for (KeyCode key : c.held)
            input.KeyDown(key);
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), c.axis);
    }
}

TEST(Input, ATouchBegunAndLiftedBetweenFramesIsSeenBegunThenEnded) {
    Input input;
    input.BeginFrame();
    input.TouchDown(0, {5, 5});
    input.TouchUp(0);
    ASSERT_EQ(input.TouchCount(), 1);
    // The lift has already arrived, but Ended is held back until the next BeginFrame; otherwise
    // code that looks for Began would miss a quick tap.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
}
