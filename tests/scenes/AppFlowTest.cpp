// The whole app in one process, driven by a player's taps and keys: title, game, game over, the
// rewarded video, playing again, back to the title, and the mode selector.
#include "support/TestWorld.h"

#include "app/CommandLine.h"
#include "clients/OfflineAdvertising.h"
#include "engine/GameServices.h"
#include "looks/SelectMaterial.h"
#include "rules/ScoringScript.h"
#include "scenes/Game.h"
#include "scenes/Scenes.h"
#include "screens/GUI_Game.h"
#include "vocabulary/Leaderboard.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
constexpr ScreenSize Screen{1280, 720};
// Touch positions, bottom-left origin: the prompt between the corner squares, the back arrow in
// the bottom-left square, the mode selector's strip.
constexpr Vec2 Prompt{640, 40};
constexpr Vec2 BackArrow{60, 60};
constexpr Vec2 ModeSelector{640, 84};
constexpr Vec2 PlayButton{640, 261};
constexpr Vec2 CornerLeft{60, 60};
constexpr Vec2 CornerRight{1220, 60};
constexpr Vec2 Gear{1238, 678};
constexpr Vec2 Steering{200, 400};

class AppFlow : public testing::Test {
  protected:
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("kelpira-app-" + std::to_string(getpid()));
    TestWorld world{Screen};

    void SetUp() override {
        ResetGameWideFields();
        std::filesystem::remove_all(data);
        world.GetStore().Open(data, world.GetLog());
        InstallGame(world.Engine(), Options{});
    }
    void TearDown() override { std::filesystem::remove_all(data); }

    int clicks = 0; // the title's and the display's click sounds, counted by Press and Tap

    void Press(KeyCode key) {
        world.NextFrameInput([key](Input& input) { input.KeyDown(key); });
        Step(1);
        world.NextFrameInput([key](Input& input) { input.KeyUp(key); });
        Step(2);
    }
    void Tap(Vec2 at) {
        world.NextFrameInput([at](Input& input) { input.TouchDown(0, at); });
        Step(1);
        world.NextFrameInput([](Input& input) { input.TouchUp(0); });
        Step(2);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Frames(1);
            for (const AudioEvent& event : world.Engine().AudioEventsThisFrame())
                clicks +=
                    event.event == "oneshot" && (event.source == "Title Screen" || event.source == "Display");
        }
    }
    // The clicks that the press or tap made.
    template <class Action> int ClicksOf(Action action) {
        int before = clicks;
        action();
        return clicks - before;
    }
    // Steps until the condition holds; false when it does not within the time.
    template <class Condition> bool Until(Condition condition, double seconds) {
        double end = world.Now() + seconds;
        while (!condition() && world.Now() < end)
            world.Frames(1);
        return condition();
    }
    int Scene() { return world.Engine().ActiveScene(); }
    GUI_Game& Display() { return *world.Engine().Find("Display")->Get<GUI_Game>(); }
};
} // namespace

TEST_F(AppFlow, FromTheTitleThroughGamesAndTheRewardedVideoBackToTheTitle) {
    world.Engine().LoadScene(scene::Title);
    world.Advance(1);
    Press(KeyCode::Return);
    ASSERT_EQ(Scene(), scene::Game);
    // Nobody steers: the obstacles end the game.
    ASSERT_TRUE(Until([] { return ScoringScript::ShowGameOverGUI; }, 180));
    int firstScore = ScoringScript::Score;
    world.Advance(6); // past the game-over advert, which takes the input while it shows

    // The prompt asks for the video; the video runs to its end and the prompt says thanks.
    EXPECT_EQ(Display().WatchAdString.find("WATCH AD") != std::string::npos ||
                  Display().WatchAdString == "TO SUPPORT THIS GAME",
              true);
    Tap(Prompt);
    ASSERT_TRUE(Until([&] { return Display().AlreadyRewarded; }, 10));
    EXPECT_TRUE(world.GetLog().Contains(LogLevel::Info, "rewardedVideoAndroid"));
    EXPECT_EQ(Scene(), scene::Game) << "the video's taps did not play again";
    world.Advance(2.1);
    EXPECT_EQ(Display().WatchAdString.find("WATCH AD"), std::string::npos);

    // Now a tap on the prompt plays again: a new game, the best score kept.
    Tap(Prompt);
    world.Frames(2);
    EXPECT_EQ(ScoringScript::Score, 0);
    EXPECT_EQ(ScoringScript::Life, 2);
    EXPECT_FALSE(ScoringScript::ShowGameOverGUI);
    EXPECT_EQ(ScoringScript::BestScore, firstScore);
    EXPECT_FALSE(Display().AlreadyRewarded) << "a new game-over screen starts unrewarded";

    ASSERT_TRUE(Until([] { return ScoringScript::ShowGameOverGUI; }, 180));
    world.Advance(6); // past the game-over adverts, which take the input while they show
    Press(KeyCode::Return);
    EXPECT_EQ(ScoringScript::Life, 2) << "Return plays again";
    ASSERT_TRUE(Until([] { return ScoringScript::ShowGameOverGUI; }, 180));
    world.Advance(10); // the third game over shows two adverts, one after the other
    Tap(BackArrow);
    EXPECT_EQ(Scene(), scene::Title);
    EXPECT_GE(world.GetStore().GetInt("BestScore"), firstScore);

    // Three game overs: the every-game placement each time, and the third game's extra one.
    int everyGame = 0, third = 0;
    for (const LogLine& line : world.GetLog().All()) {
        everyGame += line.text.find("\"GameOverAndroid\"") != std::string::npos;
        third += line.text.find("\"GameOver3Android\"") != std::string::npos;
    }
    EXPECT_EQ(everyGame, 3);
    EXPECT_EQ(third, 1);
    EXPECT_TRUE(world.GetLog().Contains(LogLevel::Info, "Reported score successfully"));

    // The best of the three games is the player's own entry on the leaderboard.
    std::string own;
    world.Engine().GameServices()->LoadOwnScore(
        leaderboard_high_scores, [&](const LeaderboardScores& scores) { own = scores.own.formattedValue; });
    world.Frames(2);
    EXPECT_EQ(own, std::to_string(world.GetStore().GetInt("BestScore")));
}

TEST_F(AppFlow, OnePressOnTheGameOverCardPlaysAgainWhileEscapeOnlyClosesIt) {
    auto* ads = dynamic_cast<OfflineAdvertising*>(world.Engine().Advertising());
    ASSERT_NE(ads, nullptr);
    auto untilCard = [&] { return Until([&] { return !ads->Showing().empty(); }, 180); };
    auto playedAgain = [&] { return !ScoringScript::ShowGameOverGUI && ScoringScript::Life == 2; };
    world.Engine().LoadScene(scene::Game);
    // Game 1: Escape closes the card and leaves the game-over screen; Return then plays again.
    ASSERT_TRUE(untilCard());
    Press(KeyCode::Escape);
    EXPECT_EQ(ads->Showing(), "");
    EXPECT_TRUE(ScoringScript::ShowGameOverGUI);
    EXPECT_EQ(Scene(), scene::Game);
    Press(KeyCode::Return);
    EXPECT_TRUE(playedAgain());
    // Games 2 and 3 (two cards, one after another): one press plays again from the card.
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"return", [&] { Press(KeyCode::Return); }},
        {"a click", [&] { Tap(Steering); }},
    };
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(untilCard());
        EXPECT_EQ(ads->Showing(), "GameOverAndroid");
        press();
        EXPECT_TRUE(playedAgain());
        EXPECT_EQ(ads->Showing(), "") << "no card waits over the new game";
    }
}

TEST_F(AppFlow, TheModeSelectorPressedOnceMakesTheNextGameWireframeModeOne) {
    world.Engine().LoadScene(scene::Title);
    world.Advance(1);
    Tap(ModeSelector);
    EXPECT_EQ(world.GetStore().GetInt("SelectedMode"), 1);
    EXPECT_EQ(Scene(), scene::Title) << "a tap in the bottom strip starts no game";
    Press(KeyCode::Return);
    ASSERT_EQ(Scene(), scene::Game);
    world.Frames(2);
    GameObject* body = world.Engine().Find("Meteorite");
    ASSERT_NE(body, nullptr);
    auto* renderer = body->Get<MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial->GetShader(), Shader::Wireframe);
    EXPECT_EQ(renderer->sharedMaterial->GetColor("_V_WIRE_Color"), colors::Black);
}

TEST_F(AppFlow, TheTitleAndGameOverButtonsClickAndSteeringDoesNot) {
    world.Engine().LoadScene(scene::Title);
    world.Advance(1);
    const std::pair<const char*, Vec2> titleButtons[] = {
        {"mode selector", ModeSelector}, {"steering toggle", CornerLeft}, {"gear", Gear}};
    for (auto [name, at] : titleButtons)
        EXPECT_EQ(ClicksOf([&] { Tap(at); }), 1) << name;
    Press(KeyCode::Escape); // closes the settings
    ASSERT_EQ(Scene(), scene::Title);
    EXPECT_EQ(world.GetStore().GetInt("InvertedControls"), 1);
    EXPECT_EQ(ClicksOf([&] { Tap(CornerRight); }), 1) << "leaderboard";
    Tap(PlayButton); // closes the leaderboard
    EXPECT_EQ(ClicksOf([&] { Tap(PlayButton); }), 1) << "play button";
    ASSERT_EQ(Scene(), scene::Game);

    EXPECT_EQ(ClicksOf([&] { Tap(Steering); }), 0) << "a steering touch";
    ASSERT_TRUE(Until([] { return ScoringScript::ShowGameOverGUI; }, 180));
    world.Advance(6); // past the game-over advert
    EXPECT_EQ(ClicksOf([&] { Tap(CornerRight); }), 1) << "game-over leaderboard";
    Tap(Steering); // closes the leaderboard
    EXPECT_EQ(ClicksOf([&] { Tap(Steering); }), 1) << "tap to play again";
    EXPECT_FALSE(ScoringScript::ShowGameOverGUI);
    ASSERT_TRUE(Until([] { return ScoringScript::ShowGameOverGUI; }, 180));
    world.Advance(6);
    EXPECT_EQ(ClicksOf([&] { Press(KeyCode::Return); }), 1) << "Return plays again";
    ASSERT_TRUE(Until([] { return ScoringScript::ShowGameOverGUI; }, 180));
    world.Advance(10); // the third game over shows two adverts
    EXPECT_EQ(ClicksOf([&] { Tap(BackArrow); }), 1) << "back arrow";
    EXPECT_EQ(Scene(), scene::Title);
}
