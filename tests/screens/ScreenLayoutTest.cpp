/*
 * Pins down the places and sizes that a layout works out from the screen size, and the touches and
 * keys that start a game. Landscape sizes come from the height and portrait sizes from the width,
 * while the seven bands share out the height in both. Many expected numbers depend on whole-number
 * division, which drops the remainder. The input tests use a new Input for each case and call
 * BeginFrame to make a press old.
 */
#include "screens/ScreenLayout.h"

#include "engine/Input.h"
#include "screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

// At 1080 a band is 1080 / 7 = 154 high, so seven take 1078 and leave 2 rows. The panel is 1080 /
// 14 = 77 high and starts at 6 * 154 + 1080 / 28 = 962, which centres it in band 7. Font sizes
// drop their fractions as well: credits of 32 at 1080 shrink to 21.3 at 720 and become 21.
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

TEST(ScreenLayout, InLandscapeEverySizeAndPlaceIsTheHeightOnlyOne) {
    const ScreenSize sizes[] = {{640, 360},   {800, 800},   {1024, 768},
                                {1280, 1024}, {2560, 1080}, {3840, 2160}};
    for (ScreenSize screen : sizes) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        ScreenLayout layout(screen);
        int W = screen.width, H = screen.height;
        EXPECT_FALSE(layout.IsPortrait());
        EXPECT_EQ(layout.Size(), H);
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(layout.Band(k), (Rect{0, static_cast<float>((k - 1) * (H / 7)), static_cast<float>(W),
                                            static_cast<float>(H / 7)}));
        // The division is done in integers before the cast: a height of 1024 gives a side of 170,
        // not 170.67.
        auto side = static_cast<float>(H / 6);
        EXPECT_EQ(layout.BottomLeftSquare(), (Rect{0, static_cast<float>(H - H / 6), side, side}));
        EXPECT_EQ(layout.BottomRightSquare(),
                  (Rect{static_cast<float>(W - H / 6), static_cast<float>(H - H / 6), side, side}));
        EXPECT_EQ(layout.PanelTop(), 6 * (H / 7) + H / 28);
        EXPECT_EQ(layout.PanelHeight(), H / 14);
        // Both screens' panels (H / 2 and H / 1.25 wide) keep their width.
        EXPECT_GE(layout.PanelWidthLimit(), H);
        EXPECT_EQ(layout.DefaultFontSize(), H / 15);
        for (float divisor :
             {fontsize::Glyphs, fontsize::Title, fontsize::Large, fontsize::Small, fontsize::Credits})
            EXPECT_EQ(layout.FontSize(divisor), static_cast<int>(static_cast<float>(H) / divisor)) << divisor;
    }
}

// At 390 by 844 a band is 844 / 7 = 120 high, but the corner side is 390 / 6 = 65 and the panel is
// 390 / 14 = 27 high, starting at 720 + (120 - 27) / 2 = 766. The corners leave 390 - 2 * 65 = 260
// between them, and the limit of 244 keeps a centred panel 8 clear of each.
TEST(ScreenLayout, InPortraitSizesComeFromTheWidthAndPanelsStayBetweenTheCorners) {
    struct Case {
        ScreenSize screen;
        int band, side, panelTop, panelHeight, panelLimit, title;
    };
    const Case cases[] = {
        // Band 7 is 1092 to 1274; the 51 high panel is centred in it.
        {{720, 1280}, 182, 120, 1157, 51, 450, 96},
        {{390, 844}, 120, 65, 766, 27, 244, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width);
        ScreenLayout layout(c.screen);
        EXPECT_TRUE(layout.IsPortrait());
        EXPECT_EQ(layout.Size(), c.screen.width);
        EXPECT_EQ(layout.Band(7).height, static_cast<float>(c.band)) << "the bands share out the height";
        EXPECT_EQ(layout.CornerSide(), c.side);
        EXPECT_EQ(layout.BottomRightSquare().y, static_cast<float>(c.screen.height - c.side));
        EXPECT_EQ(layout.PanelTop(), c.panelTop);
        EXPECT_EQ(layout.PanelHeight(), c.panelHeight);
        EXPECT_EQ(layout.PanelWidthLimit(), c.panelLimit);
        EXPECT_EQ(layout.FontSize(fontsize::Title), c.title);
    }
}

TEST(ScreenLayout, StartsAGameOnlyByOneFreshTouchAboveTheBottomStrip) {
    // Touches count y upward from the bottom edge, unlike the layout's rectangles, so a finger at
    // 180.5 is just above the strip and one at exactly 180 still belongs to it.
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
        // BeginFrame leaves the finger on the screen but ends the frame it went down in, so it no
        // longer counts as fresh.
        if (c.aged)
            input.BeginFrame();
        EXPECT_EQ(layout.TouchStartsGame(input), c.starts);
    }
}

// A key still held from an earlier screen must not start a game by itself, so it has to go down in
// the frame that asks. The check needs no layout object because keys, unlike touches, do not
// depend on the screen's size.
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
