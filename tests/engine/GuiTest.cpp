/*
 * Plays scripted touches against one button and counts the presses it reports. Each case runs four
 * passes on the same Gui and Input, so the button must carry a press from the pass where it begins
 * to the one where it ends.
 */
#include "engine/Gui.h"
#include "engine/Input.h"

#include <gtest/gtest.h>

namespace {
constexpr int ScreenHeight = 720;
const GuiStyle Style{"MyStyleCenter", 20, colors::White, TextAlignment::Center};
const Rect Area{100, 100, 200, 80}; // GUI pixels, top-left origin

// One frame of input and one GUI pass; true when the button reported a completed press.
bool Pass(Gui& gui, Input& input, bool block = false) {
    if (block)
        input.Block();
    gui.BeginFrame(input, ScreenHeight);
    gui.BeginPass();
    bool pressed = gui.Button(Area, "", Style);
    // Comes after the button has read the input, so a touch fed before a pass is still new in it.
    input.BeginFrame();
    return pressed;
}

Vec2 TouchAt(float guiX, float guiY) {
    // Touches count y from the bottom, the GUI from the top: guiY 120 becomes 720 - 120 = 600.
    return {guiX, ScreenHeight - guiY};
}
} // namespace

TEST(GuiButton, ReportsAPressThatBeginsAndEndsInside) {
    struct Case {
        const char* what;
        Vec2 down, up;
        bool blockedBetween;
        bool pressed;
    };
    const Case cases[] = {
        {"inside to inside", TouchAt(150, 120), TouchAt(160, 130), false, true},
        {"ends outside", TouchAt(150, 120), TouchAt(50, 30), false, false},
        {"begins outside", TouchAt(50, 30), TouchAt(150, 120), false, false},
        {"an overlay took the input in between", TouchAt(150, 120), TouchAt(150, 120), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gui gui;
        Input input;
        input.TouchDown(0, c.down);
        int reports = Pass(gui, input);
        reports += Pass(gui, input, c.blockedBetween);
        input.TouchMove(0, c.up);
        input.TouchUp(0);
        reports += Pass(gui, input);
        // Nothing new happens here; a press reported again would make the sum 2.
        reports += Pass(gui, input);
        EXPECT_EQ(reports, c.pressed ? 1 : 0);
    }
}
