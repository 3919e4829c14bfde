/*
 * Runs the advertising behaviours against a fake client that records requests, with the tests
 * giving the client's answers. At a game over, ShowAds picks placements from its static count of
 * loaded games; RewardedVideoScript asks for one video and turns its result into a log line and
 * perhaps a reward. The fake and the world last for one test but the static count outlives them,
 * so the set-up resets the game-wide fields.
 */
#include "services/AdsSettings.h"
#include "services/InitializeAdsScript.h"
#include "services/RewardedVideoScript.h"
#include "services/ServiceDoubles.h"
#include "services/ShowAds.h"

#include <gtest/gtest.h>

namespace {
class Ads : public testing::Test {
  protected:
    TestWorld world;
    std::shared_ptr<FakeAdvertising> ads = std::make_shared<FakeAdvertising>();

    void SetUp() override {
        ResetGameWideFields();
        world.Engine().SetAdvertising(ads);
    }

    // The game scene of this game number is loaded and its game ends.
    void GameOver(int game) {
        // ShowAds adds one to the count when it starts, so the count is set one lower: for game 30
        // it goes from 29 to 30.
        ShowAds::loadCount = game - 1;
        GameObject& rules = world.Create("Rules");
        rules.Add<ShowAds>();
        world.Frames(1);
        // Rules objects from earlier cases are still in the world; the exact count shows that they
        // do not count again.
        ASSERT_EQ(ShowAds::loadCount, game);
        world.Engine().SendMessage(rules, "ShowAd");
    }
};

// Stands in for the in-game display: counts the rewards it is given.
class RewardCounter : public Behaviour {
  public:
    int rewards = 0;

  private:
    bool OnMessage(std::string_view name) override {
        // The comparison is added as 1 or 0, so other messages leave the count alone.
        rewards += name == "RewardThePlayer";
        return name == "RewardThePlayer";
    }
};
} // namespace

TEST_F(Ads, InitialisesTheClientWithTheBuildsGameIdentifierAndTheAuthoredTestMode) {
    for (bool testMode : {false, true}) {
        world.Create("Ads").Add<InitializeAdsScript>().testMode = testMode;
        world.Frames(1);
        EXPECT_EQ(ads->gameId, AdsGameId);
        EXPECT_EQ(ads->testMode, testMode);
    }
    // The first object is still there during the second round, so a total of 2 means that each
    // started the client once.
    EXPECT_EQ(ads->initializations, 2);
}

TEST_F(Ads, EachGameStartCountsOneLoad) {
    world.Create("Rules").Add<ShowAds>();
    // Three frames still count as one load; the second object's load then makes 2.
    world.Frames(3);
    world.Create("Rules again").Add<ShowAds>();
    world.Frames(1);
    EXPECT_EQ(ShowAds::loadCount, 2);
}

// GameOverAndroid is due after each of these games, and a numbered placement when its number
// divides the game number. Game 12 is divisible by 3, 6 and 12 but not by 5 or 10; 60 is the
// smallest number that all five divide. Requests go out from the lowest number to the highest.
TEST_F(Ads, RequestsThePlacementsOfTheGameNumberWhenReady) {
    const std::vector<std::string> all{"GameOverAndroid",  "GameOver3Android",  "GameOver5Android",
                                       "GameOver6Android", "GameOver10Android", "GameOver12Android"};
    struct Case {
        int game;
        std::vector<std::string> placements;
    } cases[] = {
        {1, {"GameOverAndroid"}},
        {2, {"GameOverAndroid"}},
        {3, {"GameOverAndroid", "GameOver3Android"}},
        {5, {"GameOverAndroid", "GameOver5Android"}},
        {6, {"GameOverAndroid", "GameOver3Android", "GameOver6Android"}},
        {10, {"GameOverAndroid", "GameOver5Android", "GameOver10Android"}},
        {12, {"GameOverAndroid", "GameOver3Android", "GameOver6Android", "GameOver12Android"}},
        {30,
         {"GameOverAndroid", "GameOver3Android", "GameOver5Android", "GameOver6Android",
          "GameOver10Android"}},
        {60, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        ads->shown.clear();
        GameOver(c.game);
        EXPECT_EQ(ads->shown, c.placements);
    }
}

TEST_F(Ads, AsksForReadinessAfreshAtEachDuePlacement) {
    // The 30th game has five placements due; the client is ready only at the first, third and fifth.
    ads->readyAnswers = {true, false, true, false, true};
    GameOver(30);
    // Due are the plain placement, then 3, 5, 6 and 10. A no for 3 or 6 skips just that one, so
    // the questions still reach five.
    EXPECT_EQ(ads->readyQuestions, 5);
    EXPECT_EQ(ads->shown,
              (std::vector<std::string>{"GameOverAndroid", "GameOver5Android", "GameOver10Android"}));
}

TEST_F(Ads, ShowsNothingWhenNotReady) {
    ads->alwaysReady = false;
    // All six placements are due at game 60, so the empty list comes from the client's no alone.
    GameOver(60);
    EXPECT_TRUE(ads->shown.empty());
}

TEST_F(Ads, TheRewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    struct Case {
        ShowResult result;
        LogLevel level;
        const char* line;
        int rewards;
    } cases[] = {
        {ShowResult::Finished, LogLevel::Info, "Video completed - Offer a reward to the player", 1},
        {ShowResult::Skipped, LogLevel::Warning, "Video was skipped - Do NOT reward the player", 0},
        {ShowResult::Failed, LogLevel::Error, "Video failed to show", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GameObject& display = world.Create("Display");
        display.Add<RewardedVideoScript>();
        // The counter sits on the script's own object, where the reward message has to arrive.
        auto& counter = display.Add<RewardCounter>();
        world.Frames(1);
        ads->shownWithResult.clear();
        ads->readyQuestions = 0;
        world.Engine().SendMessage(display, "ShowRewardedVideo");
        ASSERT_EQ(ads->shownWithResult, std::vector<std::string>{"rewardedVideoAndroid"});
        EXPECT_EQ(ads->readyQuestions, 0); // no readiness check first
        // Remembers the length of the log, so that just the lines written by the answer are
        // compared.
        size_t mark = world.GetLog().All().size();
        ads->result(c.result);
        std::vector<LogLine> lines = LinesSince(world, mark);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, c.level);
        EXPECT_EQ(lines[0].text, c.line);
        EXPECT_EQ(counter.rewards, c.rewards);
    }
}

// The client still holds the callback when the object is destroyed. A finished video would
// normally log a line and give a reward, so the silent log shows that the callback does nothing
// once its object is gone.
TEST_F(Ads, AVideoAnsweredAfterItsObjectIsGoneIsDropped) {
    GameObject& display = world.Create("Display");
    display.Add<RewardedVideoScript>();
    world.Frames(1);
    world.Engine().SendMessage(display, "ShowRewardedVideo");
    world.Engine().Destroy(display);
    world.Frames(1);
    size_t mark = world.GetLog().All().size();
    ads->result(ShowResult::Finished);
    EXPECT_TRUE(LinesSince(world, mark).empty());
}
