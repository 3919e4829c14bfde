/*
 * Checks the title screen: the look of its modes, the steering toggle, the ways into a game, the
 * daily course and the notice that nothing will be kept. SetUp just resets the static fields and
 * registers the game scene; Build makes the title's objects, so a test can first put values in the
 * store or install services. Press scripts a tap and lets it play out, and the tests then read the
 * recorded GUI calls, the stored values and the count of game loads. Tap heights count up from the
 * bottom edge, drawn rectangles down from the top.
 */
#include "screens/GUI_Start.h"

#include "looks/SelectMaterial_Start.h"
#include "scenes/ScreenArt.h"
#include "screens/ScreenTestSupport.h"
#include "screens/VersionNumberScript.h"
#include "support/TestWorld.h"
#include "vocabulary/DailyCourse.h"
#include "vocabulary/Scenes.h"
#include "vocabulary/StoredKeys.h"

#include <gtest/gtest.h>

using namespace screentest;

namespace {
// The title object at 1920x1080 with its camera and showcase; loads of the game scene are counted.
class TitleScreen : public testing::Test {
  protected:
    TestWorld world{{1920, 1080}};
    Camera* camera = nullptr;
    GUI_Start* title = nullptr;
    VersionNumberScript* version = nullptr;
    Renderer* showcase = nullptr;
    // The index is the mode number, so the stored mode can be used directly to look up the
    // material the showcase should wear.
    std::shared_ptr<Material> modeMaterials[4] = {std::make_shared<Material>(Shader::Lit, "0"),
                                                  std::make_shared<Material>(Shader::Wireframe, "1"),
                                                  std::make_shared<Material>(Shader::Wireframe, "2"),
                                                  std::make_shared<Material>(Shader::Wireframe, "3")};
    int gameLoads = 0;
    std::shared_ptr<Texture> selector1 = NamedTexture("selector 1"), selector2 = NamedTexture("selector 2"),
                             selector3 = NamedTexture("selector 3"),
                             authoredSelector = NamedTexture("authored"), normal = NamedTexture("normal"),
                             inverted = NamedTexture("inverted"), leaderboard = NamedTexture("leaderboard"),
                             daily2 = NamedTexture("daily course 2");

    // Where the selector's button lies, in touch coordinates: (180, 864)..(1740, 1044) on screen.
    static constexpr float SelectorX = 960, SelectorY = 1080 - 990;
    // The centre of the 180-pixel square in the bottom left corner, where the toggle is drawn.
    static constexpr float ToggleX = 90, ToggleY = 90;

    void SetUp() override {
        ResetGameWideFields();
        world.Engine().AddScene(scene::Game, [this](World&) { ++gameLoads; });
    }

    // Call it after the stored values are in place, because the title reads them when it starts.
    // The frame at the end completes that start and the first drawing, so the calls can be read on
    // return.
    void Build() {
        GameObject& view = world.Create("Title Camera");
        camera = &view.Add<Camera>();
        camera->backgroundColor = colors::Blue; // as authored, before any mode applies
        GameObject& meteorite = world.Create("MeteoriteStart");
        showcase = &meteorite.Add<MeshRenderer>();
        auto& select = meteorite.Add<SelectMaterial_Start>();
        select.Material0 = modeMaterials[0];
        select.Material1 = modeMaterials[1];
        select.Material2 = modeMaterials[2];
        select.Material3 = modeMaterials[3];
        GameObject& screen = world.Create("Title Screen");
        version = &screen.Add<VersionNumberScript>();
        version->VersionNumber = "2.1";
        version->BuildNumber = "14";
        title = &screen.Add<GUI_Start>();
        title->MySkin = screenart::Skin();
        title->LeaderboardTexture = leaderboard;
        title->InvertedControls0Texture = normal;
        title->InvertedControls1Texture = inverted;
        title->SelectModeButtonTexture1 = selector1;
        title->SelectModeButtonTexture2 = selector2;
        title->SelectModeButtonTexture3 = selector3;
        title->SelectModeButtonTexture = authoredSelector;
        title->DailyCourseButtonTexture2 = daily2;
        // None of the four modes uses cyan for its text, so finding it on screen shows that no
        // mode's colours were applied.
        title->TextAndIconColor = colors::Cyan;
        title->Camera = camera;
        title->MeteoriteStart = &meteorite;
        // The text begins with its own separator because it is appended straight to the version,
        // giving "V2.1 (14) · credits" as the first line.
        title->CreditsText = " · credits\nSECOND LINE";
        world.Frames(1);
    }

    const std::vector<GuiCall>& Calls() { return world.Engine().GetGui().Calls(); }

    GuiCall ModeLabel() {
        // Over the selector image, in band 7's height.
        auto labels = InRect(Calls(), Rect{690, 924, 540, 154});
        // A wrong count is recorded as a failure without ending the test; the empty call returned
        // for no label keeps the index below within range.
        EXPECT_EQ(labels.size(), 1u);
        return labels.empty() ? GuiCall{} : labels[0];
    }

    // The tap starts a sixtieth of a second from now, and the 0.1 seconds leave time for the
    // press, the release and a redraw before the caller looks at the result.
    void Press(float x, float y) {
        world.Script(Tap(world.Now() + 1.0 / 60, x, y));
        world.Advance(0.1);
    }
};
} // namespace

TEST_F(TitleScreen, FirstStartShowsNormalModeInWhiteOnRed) {
    Build();
    GuiCall label = ModeLabel();
    EXPECT_EQ(label.text, "NORMAL MODE");
    EXPECT_EQ(label.fontSize, 48);
    EXPECT_EQ(label.textColor, colors::White);
    EXPECT_EQ(camera->backgroundColor, colors::Red);

    // The selector image is centred across, (1920 - 540) / 2 = 690, and is half a band high, 77,
    // in the middle of the last band, which starts at 6 * 154 = 924.
    auto selector = Drawing(Calls(), selector1);
    ASSERT_EQ(selector.size(), 1u);
    EXPECT_EQ(selector[0].rect, (Rect{690, 962, 540, 77}));
    auto toggle = Drawing(Calls(), normal);
    ASSERT_EQ(toggle.size(), 1u);
    EXPECT_EQ(toggle[0].rect, (Rect{0, 900, 180, 180}));
    EXPECT_EQ(toggle[0].tint, colors::White);
    auto board = Drawing(Calls(), leaderboard);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].rect, (Rect{1740, 900, 180, 180}));
    EXPECT_EQ(gameLoads, 0);
}

TEST_F(TitleScreen, DrawsVersionTitleAndPlayButtonInTheirBandsAndSizes) {
    Build();
    EXPECT_EQ(version->CurrentVersionNumber, "V2.1 (14)");
    struct Expected {
        std::string text;
        GuiCall::Op op;
        Rect rect;
        int fontSize;
    };
    // The rows are bands of 154 pixels, 1080 / 7 rounded down: the title starts one band down and
    // the play button four, 4 * 154 = 616.
    const Expected texts[] = {
        {"V2.1 (14) · credits\nSECOND LINE", GuiCall::Op::Label, {0, 0, 1920, 154}, 32},
        {"KELPIRA", GuiCall::Op::Label, {0, 154, 1920, 154}, 144},
        {"TAP TO PLAY", GuiCall::Op::Button, {0, 616, 1920, 154}, 96},
    };
    for (const Expected& e : texts) {
        SCOPED_TRACE(e.text);
        auto found = WithText(Calls(), e.text);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].op, e.op);
        EXPECT_EQ(found[0].rect, e.rect);
        EXPECT_EQ(found[0].fontSize, e.fontSize);
        EXPECT_EQ(found[0].textColor, colors::White);
        EXPECT_EQ(found[0].style, "MyStyleCenter");
    }
    // The selector's button spans the width between the corner squares.
    auto buttons = InRect(Calls(), Rect{180, 864, 1560, 180});
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].op, GuiCall::Op::Button);
}

TEST_F(TitleScreen, FourSelectorPressesCycleThroughTheModesAndStoreEach) {
    Build();
    struct Step {
        int stored;
        const char* label;
        Color textAndIcons, background, labelColor;
        std::shared_ptr<Texture> image;
    };
    // With nothing stored the title begins in mode 0, so the first press stores 1 and the fourth
    // wraps from 3 back to 0. In modes 2 and 3 the selector's label is black while the rest of the
    // text takes the mode's own colour, which is why the two are listed apart.
    const Step steps[] = {
        {1, "WIREFRAME MODE 1", colors::White, colors::Red, colors::White, selector1},
        {2, "WIREFRAME MODE 2", colors::Red, colors::Black, colors::Black, selector2},
        {3, "WIREFRAME MODE 3", colors::Green, colors::Black, colors::Black, selector3},
        {0, "NORMAL MODE", colors::White, colors::Red, colors::White, selector1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        Press(SelectorX, SelectorY);
        EXPECT_EQ(world.GetStore().GetInt(stored::SelectedMode), step.stored);
        EXPECT_EQ(title->SelectedMode, step.stored);
        GuiCall label = ModeLabel();
        EXPECT_EQ(label.text, step.label);
        EXPECT_EQ(label.textColor, step.labelColor);
        EXPECT_EQ(camera->backgroundColor, step.background);
        EXPECT_EQ(WithText(Calls(), "KELPIRA").at(0).textColor, step.textAndIcons);
        auto image = Drawing(Calls(), step.image);
        ASSERT_EQ(image.size(), 1u);
        EXPECT_EQ(image[0].rect, (Rect{690, 962, 540, 77}));
        EXPECT_EQ(Drawing(Calls(), normal).at(0).tint, step.textAndIcons) << "icons take the mode's colour";
        EXPECT_EQ(showcase->sharedMaterial, modeMaterials[step.stored]) << "the showcase wears the new mode";
    }
    EXPECT_EQ(gameLoads, 0) << "presses in the bottom strip start no game";
}

TEST_F(TitleScreen, AStoredModeOutsideTheFourKeepsTheAuthoredLookAndStoresNothing) {
    // The modes run from 0 to 3, so 7 matches none of them. It is stored before Build because the
    // title picks its look when it starts.
    world.GetStore().SetInt(stored::SelectedMode, 7);
    Build();
    EXPECT_EQ(ModeLabel().text, "");
    EXPECT_EQ(camera->backgroundColor, colors::Blue);
    EXPECT_EQ(Drawing(Calls(), authoredSelector).size(), 1u);
    EXPECT_EQ(WithText(Calls(), "KELPIRA").at(0).textColor, colors::Cyan);

    // A press does not bring the value back into range: 7 stays in the store, and the look stays
    // as authored.
    Press(SelectorX, SelectorY);
    EXPECT_EQ(world.GetStore().GetInt(stored::SelectedMode), 7);
    EXPECT_EQ(ModeLabel().text, "");
    EXPECT_EQ(camera->backgroundColor, colors::Blue);
}

TEST_F(TitleScreen, TheToggleFlipsTheStoredSteeringAndItsImageFollows) {
    Build();
    Press(ToggleX, ToggleY);
    EXPECT_EQ(world.GetStore().GetInt(stored::InvertedControls), 1);
    EXPECT_EQ(Drawing(Calls(), inverted).size(), 1u);
    EXPECT_TRUE(Drawing(Calls(), normal).empty());
    Press(ToggleX, ToggleY);
    EXPECT_EQ(world.GetStore().GetInt(stored::InvertedControls), 0);
    EXPECT_EQ(Drawing(Calls(), normal).size(), 1u);
    // The field lags a press behind the store: after 0, 1 and 0 again it still holds 1. Code that
    // needs the present setting has to read the store.
    EXPECT_EQ(title->InvertedControls, 1) << "keeps the value read before the press";
    EXPECT_EQ(gameLoads, 0);
}

TEST_F(TitleScreen, AStoredSteeringOutsideZeroAndOneShowsNoToggleImageAndStaysPut) {
    // Just 0 and 1 have an image and can be flipped. The press below lands on the toggle's square
    // and still leaves 5 in the store.
    world.GetStore().SetInt(stored::InvertedControls, 5);
    Build();
    EXPECT_TRUE(Drawing(Calls(), normal).empty());
    EXPECT_TRUE(Drawing(Calls(), inverted).empty());
    Press(ToggleX, ToggleY);
    EXPECT_EQ(world.GetStore().GetInt(stored::InvertedControls), 5);
    EXPECT_TRUE(Drawing(Calls(), normal).empty());
}

TEST_F(TitleScreen, StartsTheGameByTouchAboveTheStripThePlayButtonOrAKey) {
    struct Case {
        const char* what;
        std::string script;
        int loads;
        bool fingerAlreadyDown = false;
    };
    // A touch at height 181 is above the bottom strip and starts the game, while 180 still belongs
    // to the strip. The play button is tapped at 1080 - 700 = 380, inside its band from 616 to 770
    // on screen. That point is above the strip as well, yet it must count as one load and not two.
    const Case cases[] = {
        {"touch just above the strip", Tap(0.1, 1500, 181), 1},
        {"touch on the strip's top edge", Tap(0.1, 1500, 180), 0},
        {"the play button", Tap(0.1, 960, 1080 - 700), 1},
        {"space", "0.1 key down space\n", 1},
        {"return", "0.1 key down return\n", 1},
        {"escape", "0.1 key down escape\n", 0},
        {"a second finger", "0.1 touch down 900 500\n", 0, true},
        {"d, for the daily course", "0.1 key down d\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a world of its own, because a case that starts the game has already used
        // up its title. Loads are counted in the local variable, not in the fixture's gameLoads.
        TestWorld fresh({1920, 1080});
        int loads = 0;
        fresh.Engine().AddScene(scene::Game, [&](World&) { ++loads; });
        auto& screen = fresh.Create("Title Screen").Add<GUI_Start>();
        screen.MySkin = screenart::Skin();
        fresh.Frames(1);
        // This finger goes down before the script runs, so the scripted touch is the second one
        // and must not start the game.
        if (c.fingerAlreadyDown)
            fresh.GetInput().TouchDown(7, {1000, 500});
        fresh.Script(c.script);
        fresh.Advance(0.3);
        EXPECT_EQ(loads, c.loads);
    }
}

TEST_F(TitleScreen, TheLeaderboardButtonOpensTheGameServicesLeaderboard) {
    auto services = std::make_shared<FakeGameServices>();
    world.Engine().SetGameServices(services);
    Build();
    // The centre of the bottom right corner square, 1740 + 90 across and 90 up.
    Press(1830, 90);
    EXPECT_EQ(services->leaderboardsShown, 1);
    EXPECT_EQ(gameLoads, 0);
}

TEST_F(TitleScreen, TheTestOverlayNamesTheBandsUnderEverythingElse) {
    GameObject& screen = world.Create("Title Screen");
    // The title is made here without Build, so that the overlay is already switched on for the
    // first frame.
    auto& overlaid = screen.Add<GUI_Start>();
    overlaid.MySkin = screenart::Skin();
    overlaid.ShowTestGUI = true;
    world.Frames(1);
    ASSERT_GE(Calls().size(), 7u);
    for (int k = 1; k <= 7; ++k) {
        // The overlay is drawn before everything else, so call k - 1 belongs to band k. Anything
        // drawn ahead of it would shift all seven.
        const GuiCall& call = Calls()[static_cast<size_t>(k - 1)];
        EXPECT_EQ(call.text, "GuiPosition" + std::to_string(k));
        EXPECT_EQ(call.rect, overlaid.GuiPosition(k));
        EXPECT_EQ(call.fontSize, 72);
    }
}

TEST_F(TitleScreen, FollowsAChangeOfScreenSizeAtOnce) {
    Build();
    world.Backend().SetScreen({1280, 720});
    world.Frames(1);
    auto titleText = WithText(Calls(), "KELPIRA");
    ASSERT_EQ(titleText.size(), 1u);
    // The sizes follow the new height: a band is 720 / 7, rounded down to 102, and the title's
    // font is 144 * 720 / 1080 = 96. The corner square becomes 720 / 6 = 120, which puts the
    // leaderboard at 1280 - 120 = 1160 across and 600 down.
    EXPECT_EQ(titleText[0].rect, (Rect{0, 102, 1280, 102}));
    EXPECT_EQ(titleText[0].fontSize, 96);
    EXPECT_EQ(Drawing(Calls(), leaderboard).at(0).rect, (Rect{1160, 600, 120, 120}));
}

TEST_F(TitleScreen, ASkinWithoutTheStylesIsReportedAndTheScreenStillDraws) {
    GameObject& screen = world.Create("Title Screen");
    // An empty skin has none of the styles the title asks for. The missing one is logged, and the
    // text still comes out at its usual size of 144, so that size does not depend on the skin.
    screen.Add<GUI_Start>().MySkin = std::make_shared<GuiSkin>();
    world.Frames(1);
    EXPECT_TRUE(world.GetLog().Contains(LogLevel::Error, "MyStyleCenter"));
    auto titleText = WithText(Calls(), "KELPIRA");
    ASSERT_EQ(titleText.size(), 1u);
    EXPECT_EQ(titleText[0].fontSize, 144);
}

TEST_F(TitleScreen, SaysUnderTheCreditsOnceThatNothingIsKeptAfterTheVisit) {
    const std::string credits = "V2.1 (14) · credits\nSECOND LINE";
    const std::string saying = credits + "\n" + GUI_Start::VisitOnlyLine;
    Build();
    EXPECT_EQ(WithText(Calls(), credits).size(), 1u) << "a store that lasts says nothing";
    // A save fails while the title shows: it says so from then on, for as long as it shows.
    world.GetStore().SetLastsForTheVisitOnly(true);
    world.Frames(2);
    EXPECT_EQ(WithText(Calls(), saying).size(), 1u);
    // The line stays although the store now reports that it lasts, so the title remembers what it
    // has said and does not ask the store again for each drawing.
    world.GetStore().SetLastsForTheVisitOnly(false);
    world.Frames(1);
    EXPECT_EQ(WithText(Calls(), saying).size(), 1u);
    // The next title, with the store still for the visit only, has said it already.
    world.GetStore().SetLastsForTheVisitOnly(true);
    // The title object is gone after this, so the memory of having said the line must be kept
    // outside it for the next title to stay silent.
    world.Engine().Destroy(*world.Engine().Find("Title Screen"));
    Build();
    world.Frames(1);
    EXPECT_EQ(WithText(Calls(), credits).size(), 1u);
}

TEST_F(TitleScreen, TheDailyCoursePillInBandTwoPlaysTheDaysCourse) {
    game::OfferedDailyCourseDay = UtcDate::Parse("2024-02-29");
    // The seeder reads DailyCourseDay at the moment a scene loads. The title therefore has to set
    // the day before it asks for the game scene, and the seed check at the end of the test depends
    // on that order.
    world.Engine().SetLoadSeeder([](int) -> std::optional<uint64_t> {
        return game::DailyCourseDay ? std::optional(DailySeed(*game::DailyCourseDay)) : std::nullopt;
    });
    Build();
    auto pill = WithText(Calls(), GUI_Start::DailyCourseText);
    ASSERT_EQ(pill.size(), 1u);
    EXPECT_EQ(pill[0].op, GuiCall::Op::Button);
    // The pill is half a band high, so it starts at 154 + (154 - 77) / 2 = 192.5.
    EXPECT_EQ(pill[0].rect, (Rect{690, 192.5f, 540, 77})) << "the selector's pill, centred in band 2";
    // The press goes on from the stored mode, so storing 1 here reaches mode 2 and its pill image
    // with a single press.
    world.GetStore().SetInt(stored::SelectedMode, 1);
    Press(SelectorX, SelectorY);
    auto pills = Drawing(Calls(), daily2);
    ASSERT_EQ(pills.size(), 1u) << "the pill follows the mode's colours";
    EXPECT_EQ(pills[0].rect, pill[0].rect);
    EXPECT_EQ(WithText(Calls(), GUI_Start::DailyCourseText).at(0).textColor, colors::Black);

    // A tap on the pill is its own: had the touch started the endless game as it began, the
    // title would be gone before the pill's press completes.
    Press(960, 1080 - 230);
    // The tap at 230 from the top lies inside the pill, which runs from 192.5 to 269.5. It is also
    // above the bottom strip, where a touch elsewhere starts the endless game, so exactly one load
    // is expected.
    EXPECT_EQ(gameLoads, 1);
    EXPECT_EQ(game::DailyCourseDay, UtcDate::Parse("2024-02-29"));
    EXPECT_EQ(world.Engine().GetRandom().Where().seed, DailySeed(*game::DailyCourseDay));
}

TEST_F(TitleScreen, ThePlayButtonAfterADailyGameIsTheEndlessGame) {
    // The day is held outside the title and outlasts the daily game, so the play button has to
    // clear it; otherwise the next game would still count as that day's course.
    game::DailyCourseDay = UtcDate::Parse("2024-02-29");
    Build();
    Press(960, 1080 - 700);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_FALSE(game::DailyCourseDay);
}

TEST(TitleScreenOnATouchScreen, TheDailyCoursePillIsAFingerHigh) {
    // A phone on its side at three pixels a point: 44 points are 132 pixels.
    TestWorld world({2532, 1170, 3, {}, true});
    world.Backend().SetTouchFirst(true);
    auto& screen = world.Create("Title Screen").Add<GUI_Start>();
    screen.MySkin = screenart::Skin();
    world.Frames(1);
    // Half a band on this screen would be 1170 / 7 / 2, about 83 pixels, so the pill must grow
    // beyond its usual share to reach 132.
    EXPECT_GE(screen.DailyCourseGuiPosition.height, 132);
    EXPECT_GE(screen.DailyCourseGuiPosition.width, 132);
    // The band is about 167 pixels high and can hold the taller pill. The one pixel of slack here
    // and below leaves room for rounded band edges.
    EXPECT_GE(screen.DailyCourseGuiPosition.y, screen.GuiPosition2.y - 1) << "clear of the version line";
    EXPECT_LE(screen.DailyCourseGuiPosition.y + screen.DailyCourseGuiPosition.height,
              screen.GuiPosition3.y + 1)
        << "clear of the title";
}
