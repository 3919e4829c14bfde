#include "screens/GUI_Game.h"

#include "craft/ControlScript.h"
#include "engine/Random.h"
#include "rules/ScoringScript.h"
#include "scenes/ScreenArt.h"
#include "screens/ScreenTestSupport.h"
#include "support/TestWorld.h"
#include "vocabulary/Scenes.h"

#include <gtest/gtest.h>

using namespace screentest;

namespace {
// Stands in for the rewarded-video behaviour on the display's object; the count outlives it.
class VideoRequests : public Behaviour {
  public:
    // Borrowed from the fixture; it has to be set before the message arrives, because the handler
    // writes through it directly.
    int* asked = nullptr;
    bool OnMessage(std::string_view name) override {
        if (name != "ShowRewardedVideo")
            return false;
        ++*asked;
        return true;
    }
};

// These two differ from each other and from the white that a new display starts with, so a drawn
// colour tells which source it was taken from.
constexpr Color DisplayColor = colors::Magenta;
constexpr Color Background = colors::Blue;

// The display at 1920x1080 during play, steering already accepted; scene loads are recorded and
// the game scene builds a new display, as playing again does.
class GameDisplay : public testing::Test {
  protected:
    std::unique_ptr<TestWorld> world;
    GUI_Game* display = nullptr;
    int videosAsked = 0;
    Camera* camera = nullptr;
    std::vector<int> loads;
    std::shared_ptr<FakeGameServices> services = std::make_shared<FakeGameServices>();
    std::shared_ptr<Texture> back = NamedTexture("back"), leaderboard = NamedTexture("leaderboard"),
                             panel = NamedTexture("panel"), normalLeft = NamedTexture("normal left"),
                             normalRight = NamedTexture("normal right"),
                             invertedLeft = NamedTexture("inverted left"),
                             invertedRight = NamedTexture("inverted right");

    void SetUp() override { Rebuild(); }

    // Starts over with clean static fields, empty records, a new world and a new display. It is
    // separate from SetUp so that the table of taps can begin each case from the same state and
    // not from the scene the last tap loaded.
    void Rebuild() {
        ResetGameWideFields();
        ControlScript::Started = true;
        loads.clear();
        videosAsked = 0;
        world = std::make_unique<TestWorld>(ScreenSize{1920, 1080});
        world->Engine().SetGameServices(services);
        world->Engine().AddScene(scene::Title, [this](World&) { loads.push_back(scene::Title); });
        world->Engine().AddScene(scene::Game, [this](World&) {
            loads.push_back(scene::Game);
            BuildDisplay();
        });
        BuildDisplay();
        // The display sets FontColor to white as it starts, so a frame has to pass before the test
        // colour is written; set earlier, it would be overwritten.
        world->Frames(1);
        GUI_Game::FontColor = DisplayColor; // the colour sets' copy of the follower colour
    }

    // Points camera and display at the objects it makes. The game scene's callback calls it too,
    // so after playing again the fixture's pointers mean the new display and not the one the test
    // began with.
    void BuildDisplay() {
        camera = &world->Create("Main Camera").Add<Camera>();
        camera->backgroundColor = Background;
        GameObject& object = world->Create("Display");
        display = &object.Add<GUI_Game>();
        object.Add<VideoRequests>().asked = &videosAsked;
        display->MySkin = screenart::Skin();
        display->ArrowTexture = back;
        display->LeaderboardTexture = leaderboard;
        display->WatchAdButtonTexture = panel;
        display->RotationArrowNormalLeft = normalLeft;
        display->RotationArrowNormalRight = normalRight;
        display->RotationArrowInvertedLeft = invertedLeft;
        display->RotationArrowInvertedRight = invertedRight;
        display->Camera = camera;
    }

    // The frame after the flag lets the display react, so the game-over screen has already been
    // drawn once when this returns.
    void GameOver() {
        ScoringScript::ShowGameOverGUI = true;
        world->Frames(1);
    }

    // The calls stand in drawing order and belong to the latest frame, so a changed field shows up
    // here after another frame has run.
    const std::vector<GuiCall>& Calls() { return world->Engine().GetGui().Calls(); }
    std::vector<GuiCall> Band(int k) { return InRect(Calls(), display->GuiPosition(k)); }
};
} // namespace

TEST_F(GameDisplay, ShowsTheScoreFromTheFirstPointAndAtGameOverEvenAtZero) {
    world->Frames(1);
    EXPECT_TRUE(Band(1).empty()) << "score 0 during play";
    ScoringScript::Score = 4;
    world->Frames(1);
    ASSERT_EQ(Band(1).size(), 1u);
    EXPECT_EQ(Band(1)[0].text, "4");
    EXPECT_EQ(Band(1)[0].fontSize, 96);
    EXPECT_EQ(Band(1)[0].textColor, DisplayColor);

    // Zero drew nothing during play, so the label found now is there because the game is over.
    ScoringScript::Score = 0;
    GameOver();
    ASSERT_EQ(Band(1).size(), 1u);
    EXPECT_EQ(Band(1)[0].text, "0");
}

TEST_F(GameDisplay, DrawsBothGainFlashesInOnePassUntilGameOver) {
    ControlScript::ShowHowMuchScoreDouble = ControlScript::ShowHowMuchScoreSingle = true;
    world->Frames(1);
    auto band = Band(2);
    ASSERT_EQ(band.size(), 2u);
    EXPECT_EQ(band[0].text, "+2");
    EXPECT_EQ(band[1].text, "+1") << "drawn second, over the first";
    for (const GuiCall& call : band) {
        EXPECT_EQ(call.fontSize, 144);
        EXPECT_EQ(call.textColor, DisplayColor);
    }
    // Both gain flags are still up at this point, so the flashes vanish through the game-over
    // state and not because their time ran out.
    GameOver();
    EXPECT_TRUE(WithText(Calls(), "+2").empty());
    EXPECT_TRUE(WithText(Calls(), "+1").empty());
}

TEST_F(GameDisplay, DrawsTheGameOverScreenInItsBandsSizesAndColours) {
    ScoringScript::Score = 12;
    ScoringScript::BestScore = 30;
    GameOver();
    struct Expected {
        const char* text;
        Rect rect;
        int fontSize;
    };
    // A band is 154 high, 1080 / 7 rounded down. GAME OVER starts three bands down, 3 * 154 = 462,
    // and the play-again line four and a half down, 4.5 * 154 = 693.
    const Expected texts[] = {
        {"12", {0, 0, 1920, 154}, 96},
        {"BEST 30", {0, 154, 1920, 154}, 96},
        {"GAME OVER", {0, 462, 1920, 154}, 144},
        {"TAP TO PLAY AGAIN", {0, 693, 1920, 154}, 96},
    };
    for (const Expected& e : texts) {
        SCOPED_TRACE(e.text);
        auto found = WithText(Calls(), e.text);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].op, GuiCall::Op::Label);
        EXPECT_EQ(found[0].rect, e.rect);
        EXPECT_EQ(found[0].fontSize, e.fontSize);
        EXPECT_EQ(found[0].textColor, DisplayColor);
    }
    struct Image {
        std::shared_ptr<Texture> texture;
        Rect rect;
    };
    // The corner images are squares of 180, a sixth of the height, so they start at 1080 - 180 =
    // 900 and the right one at 1920 - 180 = 1740. The panel is centred across, (1920 - 864) / 2 =
    // 528, and is half a band high, 77, in the middle of the band that starts at 924.
    for (const Image& image : {Image{back, {0, 900, 180, 180}}, Image{leaderboard, {1740, 900, 180, 180}},
                               Image{panel, {528, 962, 864, 77}}}) {
        SCOPED_TRACE(image.texture->Name());
        auto drawn = Drawing(Calls(), image.texture);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].rect, image.rect);
        EXPECT_EQ(drawn[0].tint, DisplayColor);
    }
    // The prompt comes last, in the camera's background colour, tinted in it too.
    const GuiCall& prompt = Calls().back();
    EXPECT_EQ(prompt.text, ">>> WATCH AD <<<");
    EXPECT_EQ(prompt.rect, (Rect{528, 924, 864, 154})) << "over the panel, in band 7's height";
    EXPECT_EQ(prompt.fontSize, 48);
    EXPECT_EQ(prompt.textColor, Background);
    EXPECT_EQ(prompt.tint, Background);
}

TEST_F(GameDisplay, GameOverTapsPlayAgainAskForTheVideoOrAreLeftToTheCorners) {
    enum Outcome { Nothing, PlayAgain, AskForVideo, Title, Leaderboard };
    struct Case {
        const char* what;
        float x, y;
        bool rewarded;
        Outcome outcome;
    };
    // The bottom strip reaches up to and includes y 180: a tap at 181 plays again, one at 180 does
    // nothing before the reward. After the reward the strip between the corners plays again too,
    // in place of asking for a video. The corner buttons keep their own action in both states, and
    // x 1740 already belongs to the leaderboard.
    const Case cases[] = {
        {"above the strip", 960, 181, false, PlayAgain},
        {"on the prompt", 960, 90, false, AskForVideo},
        {"on the prompt, rewarded", 960, 90, true, PlayAgain},
        {"on the strip's top edge", 960, 180, false, Nothing},
        {"on the strip's top edge, rewarded", 960, 180, true, PlayAgain},
        {"the left edge of the prompt", 180, 90, false, Nothing},
        {"the right edge of the prompt", 1740, 90, true, Leaderboard},
        {"the back button", 90, 90, false, Title},
        {"the back button, rewarded", 90, 90, true, Title},
        {"the leaderboard button", 1830, 90, false, Leaderboard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        // The services object is made once for the fixture and survives Rebuild, so its count has
        // to be cleared by hand.
        services->leaderboardsShown = 0;
        // This has to follow the rebuild, because a display clears the flag as it starts.
        display->AlreadyRewarded = c.rewarded;
        GameOver();
        world->Script(Tap(world->Now() + 0.1, c.x, c.y));
        world->Advance(0.3);
        // The lists hold what the scene callbacks pushed: 2 is scene::Game and 1 is scene::Title.
        // An empty list means that no scene was loaded.
        EXPECT_EQ(loads, c.outcome == PlayAgain ? std::vector<int>{2}
                         : c.outcome == Title   ? std::vector<int>{1}
                                                : std::vector<int>{});
        EXPECT_EQ(videosAsked, c.outcome == AskForVideo ? 1 : 0);
        EXPECT_EQ(services->leaderboardsShown, c.outcome == Leaderboard ? 1 : 0);
    }
}

TEST_F(GameDisplay, TwoFingersTakeNoTapWhileSpaceAndReturnStillPlayAgain) {
    GameOver();
    // This finger is never lifted, so both scripted taps arrive as a second finger, and the keys
    // are pressed while it is still down.
    world->GetInput().TouchDown(5, {300, 600});
    world->Script(Tap(world->Now() + 0.1, 960, 600) + Tap(world->Now() + 0.2, 960, 90));
    world->Advance(0.4);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(videosAsked, 0);
    // Loading the game scene leaves the game-over flag up, so the display built by the first key's
    // load is ready to take the second key.
    for (const char* key : {"space", "return"}) {
        SCOPED_TRACE(key);
        loads.clear();
        world->Script(std::to_string(world->Now() + 0.05) + " key down " + key + "\n");
        world->Advance(0.2);
        EXPECT_EQ(loads, std::vector<int>{2});
    }
}

TEST_F(GameDisplay, DuringPlayTapsAndKeysAreNotTaken) {
    // The same two places at game over would play again and ask for the video.
    world->Script(Tap(0.1, 960, 600) + Tap(0.3, 960, 90) + "0.5 key down space\n0.6 key down return\n");
    world->Advance(1);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(videosAsked, 0);
}

TEST_F(GameDisplay, ShowsTheSteeringHintForItsControlsUntilSteeringStarts) {
    struct Case {
        int inverted;
        std::shared_ptr<Texture> left, right;
    };
    // Setting 2 has no pair of images; the null textures mark that the display must draw no image
    // at all for it.
    const Case cases[] = {
        {0, normalLeft, normalRight}, {1, invertedLeft, invertedRight}, {2, nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inverted);
        ControlScript::Started = false;
        ControlScript::InvertedControls = c.inverted;
        world->Frames(1);
        std::vector<GuiCall> images;
        for (const GuiCall& call : Calls())
            if (call.op == GuiCall::Op::Texture)
                images.push_back(call);
        if (!c.left) {
            EXPECT_TRUE(images.empty());
            continue;
        }
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(images[0].texture, c.left);
        EXPECT_EQ(images[0].rect, (Rect{0, 405, 288, 288}));
        // The hint squares are 288 wide, so the right one starts at 1920 - 288 = 1632.
        EXPECT_EQ(images[1].texture, c.right);
        EXPECT_EQ(images[1].rect, (Rect{1632, 405, 288, 288}));
        EXPECT_EQ(images[1].tint, DisplayColor);
    }
    // Setting 0 is restored as well, because after setting 2 the hint would be absent even if
    // Started had no effect.
    ControlScript::Started = true;
    ControlScript::InvertedControls = 0;
    world->Frames(1);
    EXPECT_TRUE(Drawing(Calls(), normalLeft).empty());
}

TEST_F(GameDisplay, DirectionGlyphsShowForThreeSecondsAgainstTheBandEdges) {
    GUI_Game::ShowDirectionArrows = true;
    world->Frames(1);
    auto band = Band(4);
    ASSERT_EQ(band.size(), 2u);
    EXPECT_EQ(band[0].text, " <");
    EXPECT_EQ(band[0].style, "MyStyleLeft");
    EXPECT_EQ(band[1].text, "> ");
    EXPECT_EQ(band[1].style, "MyStyleRight");
    for (const GuiCall& call : band) {
        EXPECT_EQ(call.fontSize, 288);
        EXPECT_EQ(call.textColor, DisplayColor);
    }
    // One frame plus 2.9 seconds stays just short of three seconds; the further 0.2 goes past it,
    // and the display itself then lowers the flag.
    world->Advance(2.9);
    EXPECT_EQ(Band(4).size(), 2u);
    world->Advance(0.2);
    EXPECT_FALSE(GUI_Game::ShowDirectionArrows);
    EXPECT_TRUE(Band(4).empty());
}

TEST_F(GameDisplay, DirectionGlyphsVanishAtGameOverWhileTheTimerStillClearsTheFlag) {
    GUI_Game::ShowDirectionArrows = true;
    world->Advance(1);
    GameOver();
    EXPECT_TRUE(WithText(Calls(), " <").empty());
    EXPECT_TRUE(WithText(Calls(), "> ").empty());
    EXPECT_TRUE(GUI_Game::ShowDirectionArrows);
    // One second, the game-over frame and these 2.1 seconds add up to just over three, so the
    // timer kept running while the glyphs were not drawn.
    world->Advance(2.1);
    EXPECT_FALSE(GUI_Game::ShowDirectionArrows);
}

TEST_F(GameDisplay, ALifeRegainedAndLostAgainRaisesTheGlyphsForAnotherThreeSeconds) {
    GUI_Game::ShowDirectionArrows = true;
    world->Advance(3.1);
    ASSERT_FALSE(GUI_Game::ShowDirectionArrows);
    GUI_Game::ShowDirectionArrows = true; // the sphere pair drops to one life once more
    // The time starts again from this raise. If the first 3.1 seconds still counted, the glyphs
    // would be gone long before this check.
    world->Advance(2.9);
    EXPECT_EQ(Band(4).size(), 2u);
    world->Advance(0.2);
    EXPECT_TRUE(Band(4).empty());
}

TEST_F(GameDisplay, ThePromptAlternatesAndTurnsToThanksAtTheStepAfterAReward) {
    Random oracle(1); // the test world's seed; nothing else draws from it here
    // The order of these two draws matters: the display picks from ThankYouStringArray1 first and
    // from ThankYouStringArray2 second, out of the same random stream.
    const auto first = GUI_Game::ThankYouStringArray1[static_cast<size_t>(oracle.Range(0, 5))];
    const auto second = GUI_Game::ThankYouStringArray2[static_cast<size_t>(oracle.Range(0, 5))];

    GameOver();
    EXPECT_EQ(display->WatchAdString, ">>> WATCH AD <<<") << "from the very first pass";
    EXPECT_EQ(display->RandomString1, first);
    EXPECT_EQ(display->RandomString2, second);
    // The prompt changes once a second, counted from game over. At 1.05 seconds the second text
    // shows, and at 2.05 the first is back.
    world->Advance(1.05);
    EXPECT_EQ(display->WatchAdString, "TO SUPPORT THIS GAME");
    world->Advance(1.0);
    EXPECT_EQ(display->WatchAdString, ">>> WATCH AD <<<");

    world->Advance(0.3);
    // Sent by name, the way an outside caller would reach it; the missing error in the log shows
    // that the display took the message.
    world->Engine().SendMessage(display->Owner(), "RewardThePlayer");
    EXPECT_TRUE(display->AlreadyRewarded);
    EXPECT_FALSE(world->GetLog().Contains(LogLevel::Error, "RewardThePlayer"));
    // The reward came at about 2.35 seconds. At 2.95 the old text still stands, and at 3.05 the
    // step at three seconds has put the thanks in its place.
    world->Advance(0.6);
    EXPECT_EQ(display->WatchAdString, ">>> WATCH AD <<<") << "until the next step";
    world->Advance(0.1);
    // The alternation keeps its beat through the reward. This step would have shown TO SUPPORT
    // THIS GAME, so the pick from the second array comes first and the one from the first array a
    // second later.
    EXPECT_EQ(display->WatchAdString, second);
    EXPECT_EQ(Calls().back().text, std::string(second));
    world->Advance(1.0);
    EXPECT_EQ(display->WatchAdString, first);
}

TEST_F(GameDisplay, PlayingAgainStartsThePromptOverWithNewPicksAndNoReward) {
    Random oracle(1);
    oracle.Range(0, 5);
    oracle.Range(0, 5); // the first game over's picks
    // Playing again stays in the same world, so its random stream goes on: the new display gets
    // the third and fourth draws, not the first two again.
    const auto first = GUI_Game::ThankYouStringArray1[static_cast<size_t>(oracle.Range(0, 5))];
    const auto second = GUI_Game::ThankYouStringArray2[static_cast<size_t>(oracle.Range(0, 5))];

    GameOver();
    display->RewardThePlayer();
    // This spot lies on the prompt, where a tap plays again just because the reward was given on
    // the line before.
    world->Script(Tap(world->Now() + 0.1, 960, 90));
    world->Advance(0.3);
    ASSERT_EQ(loads, std::vector<int>{2});
    EXPECT_FALSE(display->AlreadyRewarded);
    // The new display clears this flag when it starts, then finds the game over and begins its own
    // prompt loop, which raises the flag again.
    EXPECT_TRUE(display->StartedWatchAdStringLoop) << "the game-over flag is still up here";
    EXPECT_EQ(display->WatchAdString, ">>> WATCH AD <<<");
    EXPECT_EQ(display->RandomString1, first);
    EXPECT_EQ(display->RandomString2, second);
}

TEST_F(GameDisplay, ANewDisplayStartsWithItsFlagsClearedAndTheDisplayColourWhite) {
    // ShowDirectionArrows and FontColor are static and reach the next display with their old
    // values, so its start has to reset them. The other flags belong to each display object.
    GUI_Game::ShowDirectionArrows = true;
    display->AlreadyRewarded = display->StartedWatchAdStringLoop = display->AlreadyShowingDirectionArrows =
        true;
    BuildDisplay();
    world->Frames(1);
    EXPECT_FALSE(GUI_Game::ShowDirectionArrows);
    EXPECT_FALSE(display->AlreadyRewarded);
    EXPECT_FALSE(display->StartedWatchAdStringLoop);
    EXPECT_FALSE(display->AlreadyShowingDirectionArrows);
    EXPECT_EQ(GUI_Game::FontColor, colors::White);
}
