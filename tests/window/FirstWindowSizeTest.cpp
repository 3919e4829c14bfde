#include "backends/desktop/FirstWindowSize.h"

#include <gtest/gtest.h>

TEST(FirstWindowSize, TakesSixteenByNineInFourFifthsOfTheUsableArea) {
    struct Case {
        ScreenSize usable, window;
    };
    const Case cases[] = {
        {{1920, 1080}, {1536, 864}}, {{1280, 720}, {1024, 576}}, // a 1280x720 desktop shows the whole window
        {{1366, 768}, {1092, 614}},  {{1280, 680}, {967, 544}},  // a task bar takes height: the height limits
        {{2560, 1080}, {1536, 864}},                             // wide: the height limits
        {{1080, 1920}, {864, 486}},                              // portrait: the width limits
        {{640, 480}, {512, 288}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.usable.width) + "x" + std::to_string(c.usable.height));
        ScreenSize window = FirstWindowSize(c.usable);
        EXPECT_EQ(window.width, c.window.width);
        EXPECT_EQ(window.height, c.window.height);
        EXPECT_LE(window.width, c.usable.width * 0.8);
        EXPECT_LE(window.height, c.usable.height * 0.8);
        EXPECT_NEAR(static_cast<double>(window.width) / window.height, 16.0 / 9, 0.01);
    }
}
