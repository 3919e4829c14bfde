/*
 * Drives the offline advertising client through engine frames and checks what it draws, logs and
 * answers. The fixture installs the client in a world with an InputProbe in the scene beneath, so
 * the tests can tell which presses get past an open card. A client has to be initialised and given
 * ReadyAfter seconds before it shows anything; requests then queue and follow one another as each
 * is closed or runs out. Plain cards and the rewarded video differ in what closes them and in
 * whether a result is owed.
 */
#include "clients/OfflineAdvertising.h"
#include "services/ServiceDoubles.h"

#include <gtest/gtest.h>
#include <optional>

namespace {
constexpr const char* GameId = "1234567";

class HouseCards : public testing::Test {
  protected:
    TestWorld world;
    // Members are built in order of declaration, so the world has to stay above the client made
    // from its engine.
    std::shared_ptr<OfflineAdvertising> ads = MakeOfflineAdvertising(world.Engine());
    // Points into the world, which owns the probe; set in SetUp.
    InputProbe* probe = nullptr;

    void SetUp() override {
        world.Engine().SetAdvertising(ads);
        probe = &world.Create("Scene").Add<InputProbe>();
        world.Frames(1);
    }

    // A failed ASSERT here leaves just this helper, and the test that called it goes on.
    void Ready() {
        ads->Initialize(GameId, false);
        world.Advance(OfflineAdvertising::ReadyAfter);
        ASSERT_TRUE(ads->IsReady());
    }

    // In GUI pixels from the top left, as Tap expects.
    Vec2 CloseButtonCentre() const {
        Rect r = ads->CloseButton();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // Looks for the whole text among the GUI calls, so a frame has to run after Show before a card
    // can be found.
    bool Drawn(const std::string& text) {
        for (const GuiCall& call : world.Engine().GetGui().Calls())
            if (call.text == text)
                return true;
        return false;
    }

    // Takes each line from its first quote on, so the names come back with their quotes. A
    // matching line without a quote would make substr throw.
    std::vector<std::string> PlacementsLogged() {
        std::vector<std::string> shown;
        for (const LogLine& line : world.GetLog().All())
            if (line.level == LogLevel::Info && line.text.starts_with("ads: showing placement"))
                shown.push_back(line.text.substr(line.text.find('"')));
        return shown;
    }
};
} // namespace

TEST_F(HouseCards, IsReadyAShortMomentAfterAValidInitialisation) {
    EXPECT_FALSE(ads->IsReady());
    ads->Initialize(GameId, true);
    EXPECT_FALSE(ads->IsReady());
    world.Advance(OfflineAdvertising::ReadyAfter);
    EXPECT_TRUE(ads->IsReady());

    TestWorld other;
    auto wrong = MakeOfflineAdvertising(other.Engine());
    // One digit short. It gets a world of its own, so that the error stands in a log apart from
    // the fixture's.
    wrong->Initialize("123456", false);
    other.Advance(1);
    EXPECT_FALSE(wrong->IsReady());
    EXPECT_TRUE(other.GetLog().Contains(LogLevel::Error, "seven digits"));
}

TEST_F(HouseCards, ShowsRequestsOneAfterAnotherAndLogsEachAsItIsShown) {
    Ready();
    ads->Show("GameOverAndroid");
    ads->Show("GameOver3Android");
    ads->Show("GameOver6Android");
    EXPECT_EQ(ads->Showing(), "GameOverAndroid");
    // The card on show is not counted among those waiting.
    EXPECT_EQ(ads->Waiting(), 2u);
    world.Frames(1);
    EXPECT_TRUE(Drawn("Thanks for playing!"));
    // The first card is left to run out, the second is closed by key and the third by button, and
    // each time the next one follows.
    world.Advance(OfflineAdvertising::CardSeconds);
    EXPECT_EQ(ads->Showing(), "GameOver3Android");
    PressKey(world, KeyCode::Escape); // the close button's key
    EXPECT_EQ(ads->Showing(), "GameOver6Android");
    Tap(world, CloseButtonCentre());
    EXPECT_EQ(ads->Showing(), "");
    EXPECT_EQ(PlacementsLogged(), (std::vector<std::string>{"\"GameOverAndroid\"", "\"GameOver3Android\"",
                                                            "\"GameOver6Android\""}));
    world.Frames(1);
    EXPECT_FALSE(Drawn("Thanks for playing!"));
}

TEST_F(HouseCards, APressThatMeansGoOnClosesTheCardAndReachesTheSceneAsAConfirmEscapeOnlyCloses) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool goesOn;
    } cases[] = {
        {"return", [this] { PressKey(world, KeyCode::Return); }, true},
        {"space", [this] { PressKey(world, KeyCode::Space); }, true},
        {"the pad's A", [this] { PressKey(world, KeyCode::PadA); }, true},
        {"a click far from the close button",
         [this] {
             Tap(world, {20, 600});
         },
         true},
        {"escape", [this] { PressKey(world, KeyCode::Escape); }, false},
        {"the pad's B", [this] { PressKey(world, KeyCode::PadB); }, false},
        {"the close button", [this] { Tap(world, CloseButtonCentre()); }, false},
    };
    Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cards, as at every third game: going on passes over the second, closing shows it.
        ads->Show("GameOverAndroid");
        ads->Show("GameOver3Android");
        world.Frames(1);
        // The probe counts over all cases, so the difference across this one press is compared.
        int confirmsBefore = probe->framesWithConfirm;
        c.act();
        EXPECT_EQ(probe->framesWithConfirm - confirmsBefore, c.goesOn ? 1 : 0);
        // Going on drops the waiting card as well; closing brings it up.
        EXPECT_EQ(ads->Showing(), c.goesOn ? "" : "GameOver3Android");
        // Lets the second card run out where closing left one, so the next case starts with an
        // empty queue.
        world.Advance(OfflineAdvertising::CardSeconds);
        EXPECT_EQ(ads->Showing(), "");
    }
    // The scene saw each press only as a confirm, never as the key or the touch it was.
    EXPECT_EQ(probe->framesWithKey + probe->framesWithTouch, 0);
    // With no card open, the same key reaches the scene as itself, which also proves that the
    // probe would have noticed it earlier.
    PressKey(world, KeyCode::Escape);
    EXPECT_EQ(probe->framesWithKey, 1);
}

TEST_F(HouseCards, OnlyATestModeClientMarksItsCards) {
    for (bool testMode : {false, true}) {
        // The mode is given at Initialize, so each mode gets a fresh client and world. The client
        // is not installed as the engine's advertising here and still draws.
        TestWorld other;
        auto client = MakeOfflineAdvertising(other.Engine());
        client->Initialize(GameId, testMode);
        other.Advance(OfflineAdvertising::ReadyAfter);
        client->Show("GameOverAndroid");
        other.Frames(1);
        bool marked = false;
        for (const GuiCall& call : other.Engine().GetGui().Calls())
            marked = marked || call.text == "Test mode";
        EXPECT_EQ(marked, testMode);
    }
}

TEST_F(HouseCards, ATapOutsideTheCloseButtonDoesNotSkipTheRewardedVideo) {
    Ready();
    ads->Show("rewardedVideoAndroid", [](ShowResult) {});
    world.Frames(1);
    // The same tap and key that send a plain card away leave the video running.
    Tap(world, {20, 600});
    PressKey(world, KeyCode::Return);
    EXPECT_EQ(ads->Showing(), "rewardedVideoAndroid");
}

TEST_F(HouseCards, NotReadyShowsNothing) {
    // Ready was not called, so the request is dropped and not kept for later.
    ads->Show("GameOverAndroid");
    EXPECT_EQ(ads->Showing(), "");
    EXPECT_TRUE(PlacementsLogged().empty());
}

TEST_F(HouseCards, TheRewardedVideoCountsDownAndAnswersFinishedOrSkipped) {
    struct Case {
        const char* what;
        std::function<void()> act;
        ShowResult expected;
    } cases[] = {
        {"watched to the end", [this] { world.Advance(OfflineAdvertising::VideoSeconds); },
         ShowResult::Finished},
        {"closed early", [this] { Tap(world, CloseButtonCentre()); }, ShowResult::Skipped},
        {"escape early", [this] { PressKey(world, KeyCode::Escape); }, ShowResult::Skipped},
    };
    Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ShowResult> answer;
        ads->Show("rewardedVideoAndroid", [&](ShowResult result) { answer = result; });
        world.Frames(1);
        EXPECT_TRUE(Drawn("Reward in 5"));
        // Three seconds take the countdown from 5 to 2, and the callback stays silent until the
        // video ends or is closed.
        world.Advance(3);
        EXPECT_TRUE(Drawn("Reward in 2"));
        EXPECT_FALSE(answer);
        // The first case advances by the full length although three seconds have passed already,
        // so it surely runs past the end.
        c.act();
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(ads->Showing(), "");
    }
    EXPECT_EQ(probe->framesWithKey + probe->framesWithTouch, 0);
}

TEST_F(HouseCards, TheRewardedVideoFailsInALaterFrameWhenNotReady) {
    std::optional<ShowResult> answer;
    // Unlike a plain card, a request with a callback is owed an answer even when the client is not
    // ready; it comes a frame later as Failed.
    ads->Show("rewardedVideoAndroid", [&](ShowResult result) { answer = result; });
    EXPECT_FALSE(answer);
    world.Frames(1);
    EXPECT_EQ(answer, ShowResult::Failed);
    EXPECT_EQ(ads->Showing(), "");
}

TEST_F(HouseCards, APlacementAskedForFromAResultComesAfterThoseAlreadyWaiting) {
    Ready();
    // The callback asks for another card while one is already waiting. The new one joins the end
    // of the queue: GameOverAndroid shows first, with GameOver5Android behind it.
    ads->Show("rewardedVideoAndroid", [this](ShowResult) { ads->Show("GameOver5Android"); });
    ads->Show("GameOverAndroid");
    world.Advance(OfflineAdvertising::VideoSeconds);
    EXPECT_EQ(ads->Showing(), "GameOverAndroid");
    EXPECT_EQ(ads->Waiting(), 1u);
    world.Advance(OfflineAdvertising::CardSeconds);
    EXPECT_EQ(ads->Showing(), "GameOver5Android");
}
