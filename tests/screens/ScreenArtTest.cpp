/*
 * Samples pixels of the images the screens draw and checks the skin's styles, then builds the
 * title and splash scenes and reads back their objects and drawing calls. Sample points are given
 * as fractions of an image, so they do not depend on its size in pixels. The scene tests run at
 * 1920 by 1080, and the splash card's expected place and font size follow from that height.
 */
#include "scenes/ScreenArt.h"

#include "engine/World.h"
#include "scenes/Scenes.h"
#include "screens/GUI_Start.h"
#include "screens/ScreenTestSupport.h"
#include "screens/SplashCard.h"
#include "screens/VersionNumberScript.h"
#include "support/TestWorld.h"
#include "vocabulary/StoredKeys.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace screentest;

namespace {
// Reads the alpha at a point given as fractions from 0 to 1, with v growing downward as the cases
// use it. Scaling by the size less one keeps 1 on the last pixel instead of one past it, and the
// cast rounds down: in a row of 256, u = 0.5 gives 127.5 and reads pixel 127.
float Alpha(const std::shared_ptr<Texture>& texture, float u, float v) {
    const Image& image = texture->Pixels();
    return image
        .GetPixel(static_cast<int>(u * static_cast<float>(image.Width() - 1)),
                  static_cast<int>(v * static_cast<float>(image.Height() - 1)))
        .a;
}

// Looks for one pixel whose alpha lies strictly between 0.1 and 0.9 and stops there. An image
// drawn with hard edges holds just 0 and 1, so it gives false.
bool HasPartialCoverage(const std::shared_ptr<Texture>& texture) {
    const Image& image = texture->Pixels();
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (float a = image.GetPixel(x, y).a; a > 0.1f && a < 0.9f)
                return true;
    return false;
}
} // namespace

TEST(ScreenArt, TheSkinHoldsTheThreeStylesInWhite) {
    auto skin = screenart::Skin();
    struct Case {
        const char* name;
        TextAlignment alignment;
    };
    for (Case c : {Case{"MyStyleCenter", TextAlignment::Center}, Case{"MyStyleLeft", TextAlignment::Left},
                   Case{"MyStyleRight", TextAlignment::Right}}) {
        GuiStyle* style = skin->Find(c.name);
        ASSERT_NE(style, nullptr) << c.name;
        EXPECT_EQ(style->alignment, c.alignment);
        EXPECT_EQ(style->textColor, colors::White);
    }
    // Compares pointers: a skin shared between calls would let one screen's font sizes change
    // another's.
    EXPECT_NE(screenart::Skin(), skin) << "each screen sizes its own styles";
}

TEST(ScreenArt, ImagesHaveTheirShapesWhereTheyShouldBe) {
    struct Case {
        const char* what;
        std::shared_ptr<Texture> texture;
        float u, v;
        bool covered;
    };
    // Dividing by 255 or 703 turns a distance in pixels into a fraction, since Alpha multiplies by
    // the size less one. On an image 256 high, 0.5 - 80 / 255 lands on 127.5 - 80 = 47.5 and reads
    // row 47.
    const Case cases[] = {
        {"back arrow's head", screenart::BackArrowIcon(), 0.3f, 0.5f, true},
        {"back arrow, above its shaft", screenart::BackArrowIcon(), 0.6f, 0.35f, false},
        {"icon frame", screenart::BackArrowIcon(), 0.5f, 0.07f, true},
        {"icon corner, outside the frame", screenart::LeaderboardIcon(), 0.01f, 0.01f, false},
        {"leaderboard's middle step", screenart::LeaderboardIcon(), 0.5f, 0.7f, true},
        {"leaderboard's star", screenart::LeaderboardIcon(), 0.5f, 0.27f, true},
        {"between the steps and the star", screenart::LeaderboardIcon(), 0.3f, 0.3f, false},
        {"normal toggle's middle line", screenart::ControlsToggle(false), 0.3f, 0.5f, true},
        {"inverted toggle, between its arrows", screenart::ControlsToggle(true), 0.5f, 0.5f, false},
        {"roll hint's ring", screenart::SteeringHint(false, true), 0.5f, 0.5f - 80.0f / 255, true},
        {"roll hint's hub", screenart::SteeringHint(false, true), 0.5f, 0.5f, false},
        {"ad panel", screenart::WatchAdPanel(), 0.5f, 0.5f, true},
        {"ad panel's cut-out play mark", screenart::WatchAdPanel(), 50.0f / 703, 0.5f, false},
        {"arrow sprite's shaft", screenart::ArrowSprite(), 0.4f, 0.5f, true},
        {"arrow sprite, beside the shaft", screenart::ArrowSprite(), 0.4f, 0.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size is told before the image is drawn, for the layout; the drawing must agree.
        EXPECT_EQ(c.texture->Pixels().Width(), c.texture->Width());
        EXPECT_EQ(c.texture->Pixels().Height(), c.texture->Height());
        EXPECT_EQ(Alpha(c.texture, c.u, c.v) > 0.5f, c.covered);
        EXPECT_TRUE(HasPartialCoverage(c.texture)) << "edges are anti-aliased";
    }
}

TEST(ScreenArt, ThePanelsHaveTheShapeOfTheirRectanglesAndTheSchemesDiffer) {
    auto panel = screenart::WatchAdPanel();
    EXPECT_EQ(panel->Width(), 11 * panel->Height());
    Color centres[3];
    for (int scheme = 1; scheme <= 3; ++scheme) {
        auto selector = screenart::ModeSelector(scheme);
        // Both sides are divided down from the screen height: at 1080 that gives 540 by 77, about
        // 7.01 to 1, so a texture of exactly 7 to 1 is hardly stretched.
        EXPECT_EQ(selector->Width(), 7 * selector->Height()) << "H div 2 by H div 14";
        centres[scheme - 1] = selector->Pixels().GetPixel(selector->Width() / 2, selector->Height() / 2);
        EXPECT_EQ(centres[scheme - 1].a, 1);
    }
    EXPECT_NE(centres[0], centres[1]);
    EXPECT_NE(centres[1], centres[2]);
}

TEST(ScreenArt, SteeringHintsShowTheRollOfEachSideAndMirrorWhenInverted) {
    auto clockwise = screenart::SteeringHint(false, true);
    auto anticlockwise = screenart::SteeringHint(false, false);
    // Compares the bytes, as two textures with different pointers could still hold the same
    // picture.
    EXPECT_NE(clockwise->Pixels().Bytes(), anticlockwise->Pixels().Bytes());
    // Here the pointers must match: inverting swaps the sides, so the inverted hint for one side
    // is the very texture of the other side's normal hint.
    EXPECT_EQ(screenart::SteeringHint(true, true), anticlockwise);
    EXPECT_EQ(screenart::SteeringHint(true, false), clockwise);
    const Image& a = clockwise->Pixels();
    const Image& b = anticlockwise->Pixels();
    // Column x must equal column width - 1 - x of the other image. Steps of 17 and 13 check a
    // coarse grid instead of each pixel.
    for (int y = 0; y < a.Height(); y += 17)
        for (int x = 0; x < a.Width(); x += 13)
            ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(a.Width() - 1 - x, y)) << x << ", " << y;
}

TEST(AuthoredScreens, TheTitleSceneWiresItsScreenCameraAndShowcase) {
    TestWorld world({1920, 1080});
    BuildTitleScene(world.Engine());
    world.Frames(1);
    GameObject* screen = world.Engine().Find("Title Screen");
    ASSERT_NE(screen, nullptr);
    auto* title = screen->Get<GUI_Start>();
    auto* version = screen->Get<VersionNumberScript>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->CurrentVersionNumber,
              std::string("V") + KELPIRA_VERSION + " (" + KELPIRA_BUILD_NUMBER + ")");
    EXPECT_EQ(title->CreditsText.front(), ' ');
    EXPECT_EQ(std::count(title->CreditsText.begin(), title->CreditsText.end(), '\n'), 1);
    GameObject* camera = world.Engine().FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(title->Camera, camera->Get<Camera>());
    ASSERT_NE(title->MeteoriteStart, nullptr);
    EXPECT_NE(title->MeteoriteStart->Get<Renderer>(), nullptr);
    for (const auto& texture :
         {title->LeaderboardTexture, title->InvertedControls0Texture, title->InvertedControls1Texture,
          title->SelectModeButtonTexture1, title->SelectModeButtonTexture2, title->SelectModeButtonTexture3})
        EXPECT_NE(texture, nullptr);
    EXPECT_EQ(WithText(world.Engine().GetGui().Calls(), "KELPIRA").size(), 1u);
}

TEST(AuthoredScreens, TheSplashCardFadesTheNameInInTheTitleBand) {
    TestWorld world({1920, 1080});
    world.GetStore().SetInt(stored::NoticeShown, 1); // the first start's notice is behind us
    // An empty scene stands under the title's number, so a load of it during the test would bring
    // no title drawing into the calls.
    world.Engine().AddScene(scene::Title, [](World&) {});
    BuildSplashScene(world.Engine());
    world.Frames(1);
    auto card = WithText(world.Engine().GetGui().Calls(), "KELPIRA");
    ASSERT_EQ(card.size(), 1u);
    // This is band 3 of the layout: 1080 / 7 = 154 high, starting at 2 * 154 = 308. The font size
    // is the layout's title size at this height.
    EXPECT_EQ(card[0].rect, (Rect{0, 308, 1920, 154}));
    EXPECT_EQ(card[0].fontSize, 144);
    EXPECT_EQ(card[0].textColor.a, 0);
    world.Advance(0.5);
    EXPECT_NEAR(WithText(world.Engine().GetGui().Calls(), "KELPIRA").at(0).textColor.a, 0.5f, 0.02f);
    world.Advance(1);
    // After 1.5 seconds the alpha must have stopped at full; a fade that kept adding would miss
    // the exact match.
    EXPECT_EQ(WithText(world.Engine().GetGui().Calls(), "KELPIRA").at(0).textColor, colors::White);
}
