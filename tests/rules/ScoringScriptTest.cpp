/*
 * Checks the course of a game: the reset at its start, the level ladder, the end when no life is
 * left, and what is then stored, reported and shown. The tests write the static score, life and
 * gate counters by hand and step frames, so no craft has to fly. A fake score service and an ad
 * listener record what the rules send out. The service keeps its answers back until a test gives
 * them, so the order of storing, reporting and logging can be seen.
 */
#include "rules/RulesWorld.h"

#include "craft/ControlScript.h"
#include "engine/GameServices.h"
#include "follower/FollowerScript.h"
#include "support/Run.h"
#include "vocabulary/DailyCourse.h"
#include "vocabulary/Leaderboard.h"

#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <tuple>
#include <vector>

namespace {
constexpr double Frame = 1.0 / 60;

// Keeps each report and its answer for the test to give.
class FakeGameServices : public GameServicesClient {
  public:
    // The stored best is read at the moment of the report, which lets a test tell whether the
    // rules stored it before or after reporting.
    struct Report {
        int64_t score;
        std::string leaderboardId;
        int storedBestAtReport;
    };
    // Holds a reference only, so the world that owns the store has to outlive any report.
    explicit FakeGameServices(Store& store) : store(store) {}

    std::vector<Report> reports;
    // An answer has the same index as its report. Calling it stands for the service replying, at
    // whatever time the test chooses.
    std::vector<std::function<void(bool)>> answers;

    void Activate() override {}
    void SignIn(std::function<void(bool)>) override {}
    void LoadOwnScore(const std::string&, std::function<void(const LeaderboardScores&)>) override {}
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override {
        reports.push_back({score, leaderboardId, store.GetInt(stored::BestScore)});
        answers.push_back(std::move(done));
    }
    void ShowLeaderboard() override {}

  private:
    Store& store;
};

// Answers "ShowAd" as the advertising behaviour would.
class AdListener : public Behaviour {
  public:
    int received = 0;
    bool OnMessage(std::string_view name) override {
        // Turning down other messages keeps the count to ad requests.
        if (name != "ShowAd")
            return false;
        ++received;
        return true;
    }
};

// A game running in mode 0 with the craft and the follower at their start speed.
class Rules : public testing::Test {
  protected:
    RulesWorld w;

    void Start() {
        w.Build(0);
        w.world.Frames(1);
        // Set after the first frame, as the start of the game could otherwise overwrite them. The
        // level steps are added to this 50.
        ControlScript::PlayerSpeed = FollowerScript::FollowerSpeed = 50;
    }
};
} // namespace

TEST_F(Rules, StartResetsTheGameKeepsTheBestScoreAndOpensOnWhiteForAFifthOfASecond) {
    // What the last game left behind.
    ScoringScript::Score = 31;
    // The fixture's world has already reset the statics, so these leftovers have to be written
    // after it and before the game starts.
    ScoringScript::ClearedWaypoints = 17;
    ScoringScript::Life = 0;
    ScoringScript::GameOver = ScoringScript::ShowGameOverGUI = true;
    ScoringScript::BestScore = 33;
    w.Build(0);
    w.world.Frames(1);
    EXPECT_EQ(ScoringScript::Score, 0);
    EXPECT_EQ(ScoringScript::ClearedWaypoints, 0);
    EXPECT_EQ(ScoringScript::Life, 2);
    EXPECT_FALSE(ScoringScript::GameOver);
    EXPECT_FALSE(ScoringScript::ShowGameOverGUI);
    EXPECT_EQ(ScoringScript::BestScore, 33);
    EXPECT_EQ(w.rules->ColorSet, 1);

    // The last frame of the opening. With a mask of 0 the camera draws no objects, so the white
    // background is all there is.
    w.AdvanceTo(0.2 - Frame);
    EXPECT_THAT(w.camera->backgroundColor, IsColor(colors::White));
    EXPECT_EQ(w.camera->cullingMask, 0u);
    w.AdvanceTo(0.2);
    EXPECT_EQ(w.camera->cullingMask, 1u);
    // The objects come back at 0.2, but the background takes the colour of set 1 one frame later.
    w.world.Frames(1);
    EXPECT_THAT(w.camera->backgroundColor, IsColor(colors::Red));
}

TEST_F(Rules, LevelLadderStepsOnceAtEachThresholdAsGatesAreCleared) {
    Start();
    using Step = std::tuple<int, int, float, float>; // cleared, set, craft speed, follower speed
    std::vector<Step> steps;
    // One more gate per frame, going on past the last threshold to show that nothing steps after
    // 100.
    for (int cleared = 1; cleared <= 130; ++cleared) {
        int before = w.rules->ColorSet;
        w.ClearGates(cleared);
        if (w.rules->ColorSet != before)
            steps.emplace_back(cleared, w.rules->ColorSet, ControlScript::PlayerSpeed,
                               FollowerScript::FollowerSpeed);
    }
    // Each step adds 5 to both speeds, so seven steps take them from 50 to 85.
    EXPECT_EQ(steps, (std::vector<Step>{{10, 2, 55, 55},
                                        {20, 3, 60, 60},
                                        {30, 4, 65, 65},
                                        {40, 5, 70, 70},
                                        {50, 6, 75, 75},
                                        {75, 7, 80, 80},
                                        {100, 8, 85, 85}}));
    EXPECT_EQ(ControlScript::PlayerSpeed, 85);
}

TEST(ScoringScript, ThresholdsPassedTogetherAllStepInTheSameFrame) {
    struct Case {
        int cleared;
        int set;
        float speed;
    };
    // A count of 40 passes the thresholds 10, 20, 30 and 40 in one frame: four steps, giving set 5
    // and 50 + 4 × 5 = 70. A count just below a threshold, such as 74, must not take that step.
    const Case cases[] = {{9, 1, 50}, {40, 5, 70}, {74, 6, 75}, {99, 7, 80}, {100, 8, 85}, {250, 8, 85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleared);
        RulesWorld w;
        w.Build(0);
        w.world.Frames(1);
        ControlScript::PlayerSpeed = FollowerScript::FollowerSpeed = 50;
        w.ClearGates(c.cleared);
        EXPECT_EQ(w.rules->ColorSet, c.set);
        EXPECT_EQ(ControlScript::PlayerSpeed, c.speed);
        EXPECT_EQ(FollowerScript::FollowerSpeed, c.speed);
        // The count stays where it is for another second, so a step repeated in each frame would
        // show.
        w.world.Advance(1);
        EXPECT_EQ(w.rules->ColorSet, c.set);
        EXPECT_EQ(ControlScript::PlayerSpeed, c.speed);
    }
}

TEST_F(Rules, GameOverStopsTheGameAndBringsUpTheScreenOneAndAHalfSecondsLater) {
    w.Build(0);
    w.AuthorEverything();
    auto services = std::make_shared<FakeGameServices>(w.world.GetStore());
    w.world.Engine().SetGameServices(services);
    auto& ads = w.rulesObject->Add<AdListener>();
    w.world.Frames(1);
    w.music->Play();
    w.world.Advance(3);
    // Needs to be above 0, or the stop checked below would prove nothing.
    ControlScript::PlayerSpeed = 50;
    ScoringScript::Score = 14;

    ScoringScript::Life = 0;
    w.world.Frames(1);
    // The delay is measured from the frame that noticed the lost life, not from the assignment.
    const double end = w.world.Now();
    EXPECT_TRUE(ScoringScript::GameOver);
    EXPECT_EQ(ControlScript::PlayerSpeed, 0);
    EXPECT_FALSE(w.music->IsPlaying());
    EXPECT_FALSE(w.rules->CenterMeteorite->ActiveSelf());
    EXPECT_TRUE(w.cameraObject->Get<Animation>()->IsPlaying());
    EXPECT_EQ(ScoringScript::BestScore, 14);
    ASSERT_EQ(services->reports.size(), 1u);

    // One frame before the delay is over nothing may have changed yet; the next frame brings the
    // screen, the empty mask and the ad together.
    w.AdvanceTo(end + 1.5 - Frame);
    EXPECT_FALSE(ScoringScript::ShowGameOverGUI);
    EXPECT_EQ(w.camera->cullingMask, 1u);
    EXPECT_EQ(ads.received, 0);
    w.AdvanceTo(end + 1.5);
    EXPECT_TRUE(ScoringScript::ShowGameOverGUI);
    EXPECT_EQ(w.camera->cullingMask, 0u);
    EXPECT_EQ(ads.received, 1);
}

TEST(ScoringScript, GameOverRunsOnceWhileNoLifeIsLeft) {
    // A life count below zero has to end the game as well. Life stays at this value for all five
    // seconds, so the rules must remember that they have already ended the game.
    for (int life : {0, -1}) {
        SCOPED_TRACE(life);
        RulesWorld w;
        w.Build(0);
        auto services = std::make_shared<FakeGameServices>(w.world.GetStore());
        w.world.Engine().SetGameServices(services);
        auto& ads = w.rulesObject->Add<AdListener>();
        w.world.Frames(1);
        ScoringScript::Life = life;
        w.world.Advance(5);
        EXPECT_EQ(services->reports.size(), 1u);
        EXPECT_EQ(ads.received, 1);
    }
}

TEST_F(Rules, ShowAdWithNoReceiverIsLoggedAndTheGameOverScreenStillComesUp) {
    // No AdListener is added in this test, so nothing takes the message.
    Start();
    ScoringScript::Life = 0;
    w.world.Advance(2);
    EXPECT_TRUE(ScoringScript::ShowGameOverGUI);
    EXPECT_TRUE(w.world.GetLog().Contains(LogLevel::Error, "ShowAd"));
}

namespace {
// Changes whenever another connection, the store's writer, commits to the file.
int64_t DataVersion(Store& store) {
    sqlite3_stmt* statement = nullptr;
    // SQLite gives this number per connection and changes it only for commits made by others. Two
    // values can be compared only if both were read through this same connection.
    sqlite3_prepare_v2(store.Database(), "PRAGMA data_version", -1, &statement, nullptr);
    // A failed query gives -1.
    int64_t version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return version;
}
} // namespace

TEST(ScoringScript, BestScoreIsStoredOnlyWhenBeaten) {
    struct Case {
        const char* what;
        // Empty means the key was never written, which is not the same as a stored 0.
        std::optional<int> stored;
        int score;
        int best;
        bool written;
    };
    const Case cases[] = {
        {"fresh install, no points", std::nullopt, 0, 0, false},
        {"fresh install, some points", std::nullopt, 12, 12, true},
        {"equal to the stored best", 40, 40, 40, false},
        {"below the stored best", 40, 15, 40, false},
        {"above the stored best", 40, 41, 41, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the world, so it is destroyed after it and the store is gone before its
        // folder is.
        TempFolder folder("rules-best");
        RulesWorld w;
        Store& store = w.world.GetStore();
        ASSERT_TRUE(store.Open(folder.Path(), w.world.GetLog()));
        if (c.stored)
            store.SetInt(stored::BestScore, *c.stored);
        w.Build(0);
        w.world.Frames(1);
        ScoringScript::Score = c.score;
        // Higher than all the scores here, so comparing with this field instead of the store would
        // never write a new best.
        ScoringScript::BestScore = 99; // shown after the last game; game over reads the store afresh
        // Every write to the store changes the file, even one that keeps the value.
        ASSERT_TRUE(store.Flush(std::chrono::seconds(10)));
        // Taken after the flush, because a setup write still in the queue would otherwise count as
        // one made by the game over.
        int64_t versionBefore = DataVersion(store);
        ScoringScript::Life = 0;
        w.world.Frames(1);
        EXPECT_EQ(ScoringScript::BestScore, c.best);
        EXPECT_EQ(store.GetInt(stored::BestScore), c.best);
        ASSERT_TRUE(store.Flush(std::chrono::seconds(10)));
        // Equal scores must not write, even though the stored value would look the same
        // afterwards.
        EXPECT_EQ(DataVersion(store) != versionBefore, c.written);
    }
}

TEST(ScoringScript, SubmitScoresReportsEveryGameAfterTheBestIsStoredAndLogsTheAnswer) {
    struct Case {
        bool answer;
        const char* line;
    };
    // A failed report is logged at Info level too, not as an error.
    for (const Case& c : {Case{true, "Reported score successfully"}, Case{false, "Failed to report score"}}) {
        SCOPED_TRACE(c.line);
        RulesWorld w;
        w.world.GetStore().SetInt(stored::BestScore, 10);
        w.Build(0);
        auto services = std::make_shared<FakeGameServices>(w.world.GetStore());
        w.world.Engine().SetGameServices(services);
        w.world.Frames(1);
        ScoringScript::Score = 20;
        ScoringScript::Life = 0;
        w.world.Frames(1);
        ASSERT_EQ(services->reports.size(), 1u);
        EXPECT_EQ(services->reports[0].score, 20);
        EXPECT_EQ(services->reports[0].leaderboardId, leaderboard_high_scores);
        // It would still be 10 if the report went out before the new best was stored.
        EXPECT_EQ(services->reports[0].storedBestAtReport, 20);
        // Nothing may be logged about the score until the service has answered.
        EXPECT_FALSE(w.world.GetLog().Contains(LogLevel::Info, "score"));
        services->answers[0](c.answer);
        ASSERT_FALSE(w.world.GetLog().All().empty());
        EXPECT_EQ(w.world.GetLog().All().back().level, LogLevel::Info);
        EXPECT_EQ(w.world.GetLog().All().back().text, c.line);
    }
}

TEST_F(Rules, AScoreThatDoesNotBeatTheBestIsStillReportedAndItsLateAnswerLogged) {
    w.world.GetStore().SetInt(stored::BestScore, 40);
    w.Build(0);
    auto services = std::make_shared<FakeGameServices>(w.world.GetStore());
    w.world.Engine().SetGameServices(services);
    w.world.Frames(1);
    ScoringScript::Score = 15;
    ScoringScript::Life = 0;
    w.world.Frames(1);
    ASSERT_EQ(services->reports.size(), 1u);
    EXPECT_EQ(services->reports[0].score, 15);
    // The answer comes after the game scene, rules object and all, is gone.
    w.world.Engine().Destroy(*w.rulesObject);
    // Lets the removal take effect before the answer arrives. The callback therefore must not
    // reach into the rules object; it may use only what is still there, such as the log.
    w.world.Frames(2);
    services->answers[0](true);
    EXPECT_TRUE(w.world.GetLog().Contains(LogLevel::Info, "Reported score successfully"));
}

TEST(ScoringScript, AGameWithNothingAuthoredRunsToItsGameOverScreenInEveryMode) {
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        RulesWorld w;
        w.Build(mode);
        // Build sets this camera, so it is taken out again. Without AuthorEverything the
        // renderers, materials and music are missing as well, and each step below has to cope with
        // that.
        w.rules->Camera = nullptr;
        w.world.Frames(1);
        w.world.Advance(0.5);
        w.ClearGates(30); // set 4 sets the clear mode and pulses the background
        w.world.Advance(0.5);
        w.ClearGates(100);
        w.world.Advance(0.5);
        ScoringScript::Life = 0;
        w.world.Advance(2);
        EXPECT_EQ(w.rules->ColorSet, 8);
        EXPECT_TRUE(ScoringScript::ShowGameOverGUI);
        EXPECT_EQ(w.camera->cullingMask, 0xffffffffu); // the camera nobody authored is left alone
    }
}

TEST(ScoringScript, ADailyGameKeepsTheDaysBestApartAndReportsToTheDaysBoard) {
    struct Case {
        const char* what;
        int storedDay; // days since 1970 of the stored daily best
        int storedBest;
        int score;
        int best; // shown and stored for the day
    };
    // Days since 1970, here 20088, the form in which the store keeps the date.
    const int day = static_cast<int>(UtcDate::Parse("2024-12-31")->Days());
    const Case cases[] = {
        {"beaten on the same day", day, 30, 31, 31},
        {"not beaten on the same day", day, 30, 12, 30},
        {"yesterday's best is not today's", day - 1, 90, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RulesWorld w;
        Store& store = w.world.GetStore();
        // Higher than any score or daily best below, so a daily game that used the endless best
        // would show 500.
        store.SetInt(stored::BestScore, 500);
        store.SetInt(stored::DailyBestDay, c.storedDay);
        store.SetInt(stored::DailyBestScore, c.storedBest);
        game::DailyCourseDay = UtcDate::Parse("2024-12-31");
        w.Build(0);
        auto services = std::make_shared<FakeGameServices>(store);
        w.world.Engine().SetGameServices(services);
        w.world.Frames(1);
        ScoringScript::Score = c.score;
        ScoringScript::Life = 0;
        w.world.Frames(1);
        EXPECT_EQ(ScoringScript::BestScore, c.best);
        // In the last case 12 replaces the higher 90, because 90 belongs to the day before.
        EXPECT_EQ(store.GetInt(stored::DailyBestScore), c.best);
        EXPECT_EQ(store.GetInt(stored::DailyBestDay), day);
        EXPECT_EQ(store.GetInt(stored::BestScore), 500) << "the endless game's best is its own";
        ASSERT_EQ(services->reports.size(), 1u);
        EXPECT_EQ(services->reports[0].leaderboardId, "KelpiraDailyCourse-2024-12-31");
        // A game-wide value that does not belong to this world, so it is cleared before the next
        // game is built.
        game::DailyCourseDay.reset();
    }
}
