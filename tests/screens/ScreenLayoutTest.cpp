#include "screens/ScreenLayout.h"

#include "platform/Input.h"
#include "screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

TEST(ScreenLayout, PlacesBandsCornersPanelAndFontSizesByTheScreenHeight) {
    struct Case {
        ScreenSize screen;
        int band;
        int remainder;
        Rect bottomLeft, bottomRight;
        int panelTop, panelHeight;
        int defaultSize, glyphs, title, large, small, credits;
    };
    const Case cases[] = {
        {{1920, 1080}, 154, 2, {0, 900, 180, 180}, {1740, 900, 180, 180}, 962, 77, 72, 288, 144, 96, 48, 32},
        {{1280, 720}, 102, 6, {0, 600, 120, 120}, {1160, 600, 120, 120}, 637, 51, 48, 192, 96, 64, 32, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.height);
        ScreenLayout layout(c.screen);
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(layout.Band(k), (Rect{0, static_cast<float>((k - 1) * c.band),
                                            static_cast<float>(c.screen.width), static_cast<float>(c.band)}))
                << "band " << k;
        Rect last = layout.Band(7);
        EXPECT_EQ(c.screen.height - static_cast<int>(last.y + last.height), c.remainder)
            << "rows left empty below band 7";
        EXPECT_EQ(layout.BottomLeftSquare(), c.bottomLeft);
        EXPECT_EQ(layout.BottomRightSquare(), c.bottomRight);
        EXPECT_EQ(layout.PanelTop(), c.panelTop);
        EXPECT_EQ(layout.PanelHeight(), c.panelHeight);
        EXPECT_EQ(layout.DefaultFontSize(), c.defaultSize);
        EXPECT_EQ(layout.FontSize(fontsize::Glyphs), c.glyphs);
        EXPECT_EQ(layout.FontSize(fontsize::Title), c.title);
        EXPECT_EQ(layout.FontSize(fontsize::Large), c.large);
        EXPECT_EQ(layout.FontSize(fontsize::Small), c.small);
        EXPECT_EQ(layout.FontSize(fontsize::Credits), c.credits);
    }
}

TEST(ScreenLayout, StartsAGameOnlyByOneFreshTouchAboveTheBottomStrip) {
    ScreenLayout layout({1920, 1080}); // the bottom strip is 180 high
    struct Case {
        const char* what;
        std::vector<Vec2> fingers;
        bool aged; // a frame has passed since the fingers went down
        bool starts;
    };
    const Case cases[] = {
        {"just above the strip", {{960, 180.5f}}, false, true},
        {"exactly on its top edge", {{960, 180}}, false, false},
        {"inside the strip", {{960, 40}}, false, false},
        {"a touch held from before", {{960, 600}}, true, false},
        {"two fingers, both just down", {{960, 600}, {300, 600}}, false, false},
        {"no touch", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input input;
        for (size_t i = 0; i < c.fingers.size(); ++i)
            input.TouchDown(static_cast<int>(i), c.fingers[i]);
        if (c.aged)
            input.BeginFrame();
        EXPECT_EQ(layout.TouchStartsGame(input), c.starts);
    }
}

TEST(ScreenLayout, StartsAGameBySpaceOrReturnGoneDownThisFrame) {
    struct Case {
        KeyCode key;
        bool aged;
        bool starts;
    };
    const Case cases[] = {{KeyCode::Space, false, true},
                          {KeyCode::Return, false, true},
                          {KeyCode::Escape, false, false},
                          {KeyCode::Space, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyName(c.key));
        Input input;
        input.KeyDown(c.key);
        if (c.aged)
            input.BeginFrame(); // still held, but it went down in an earlier frame
        EXPECT_EQ(ScreenLayout::KeyStartsGame(input), c.starts);
    }
}
