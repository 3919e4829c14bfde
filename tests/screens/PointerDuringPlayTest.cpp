/*
 * Drives one world through play, a mouse move, a pause, a game over and a scene load, and asks the
 * backend after each whether the pointer shows. The steps share that world, so each cause is
 * undone before the next one is tried.
 */
#include "screens/PointerDuringPlay.h"

#include "rules/ScoringScript.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

TEST(PointerDuringPlay, HiddenInPlayShownAMomentAfterTheMouseMovesWhilePausedAndAtGameOver) {
    ResetGameWideFields();
    TestWorld world;
    world.Create("Display").Add<PointerDuringPlay>();
    Backend& backend = world.Engine().GetBackend();
    auto moveMouse = [&] {
        world.NextFrameInput([](Input& input) { input.MovePointer(); });
        world.Frames(1);
    };
    world.Frames(2);
    EXPECT_FALSE(backend.PointerShown()) << "in play";
    moveMouse();
    EXPECT_TRUE(backend.PointerShown());
    world.Advance(PointerDuringPlay::ShownAfterMoving - 0.1);
    EXPECT_TRUE(backend.PointerShown());
    // The wait stopped 0.1 short of the limit; 0.2 more puts it past, so the two checks bracket
    // the limit.
    world.Advance(0.2);
    EXPECT_FALSE(backend.PointerShown()) << "still mouse: out of the way again";

    world.Engine().SetPaused(true);
    world.Frames(2);
    EXPECT_TRUE(backend.PointerShown()) << "paused";
    world.Engine().SetPaused(false);
    world.Frames(2);
    EXPECT_FALSE(backend.PointerShown());
    ScoringScript::ShowGameOverGUI = true;
    world.Frames(1);
    EXPECT_TRUE(backend.PointerShown()) << "game over";
    ScoringScript::ShowGameOverGUI = false;

    // A scene load brings it back for the next scene, whatever it holds.
    world.Frames(1);
    // With the pointer still shown here, the check after the load would prove nothing.
    ASSERT_FALSE(backend.PointerShown());
    world.Engine().AddScene(5, [](World&) {});
    world.Engine().LoadScene(5);
    world.Frames(1);
    EXPECT_TRUE(backend.PointerShown());
}
