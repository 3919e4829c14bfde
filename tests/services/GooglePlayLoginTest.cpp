/*
 * Plays the platform's side of the sign-in: the fake services keep the callbacks, and the tests
 * call them at a chosen moment. The order is sign-in, its answer, the request for the player's own
 * score, then the score, which replaces the stored best if it is higher. The remaining tests cover
 * an equal score on a real database, the parser for the score text and the report of a game's
 * score.
 */
#include "services/GooglePlayLogin.h"
#include "rules/ScoringScript.h"
#include "services/ServiceDoubles.h"
#include "vocabulary/Leaderboard.h"
#include "vocabulary/StoredKeys.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {
class SignIn : public testing::Test {
  protected:
    TestWorld world;
    std::shared_ptr<FakeGameServices> services = std::make_shared<FakeGameServices>();
    GameObject* login = nullptr;

    void SetUp() override {
        ResetGameWideFields();
        world.Engine().SetGameServices(services);
    }

    void StoredBest(int value) { world.GetStore().SetInt(stored::BestScore, value); }
    int StoredBest() { return world.GetStore().GetInt(stored::BestScore); }

    // The scene with the login is built; the platform answers the sign-in.
    void SignInAnswered(bool signedIn) {
        login = &world.Create("Services");
        login->Add<GooglePlayLogin>();
        world.Frames(1);
        ASSERT_TRUE(services->activated);
        ASSERT_TRUE(services->signInDone);
        services->signInDone(signedIn);
    }

    // Needs a successful sign-in first, as the login asks for the scores only then. The value is
    // text as the platform formats it, such as 1,234.
    void ScoresArrive(const std::string& formattedValue, bool valid = true) {
        ASSERT_TRUE(services->loadDone);
        services->loadDone({valid, leaderboard_high_scores, {"local-1", formattedValue}});
    }
};
} // namespace

TEST_F(SignIn, KeepsTheHigherOfTheOnlineAndTheStoredBest) {
    struct Case {
        const char* online;
        int stored;
        int expected;
    } cases[] = {
        {"120", 80, 120},
        {"80", 120, 120},
        {"1,234", 80, 1234}, // grouped as the platform shows it
        {"2,147,483,647", 0, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.online);
        StoredBest(c.stored);
        SignInAnswered(true);
        ASSERT_EQ(services->loadedLeaderboards, std::vector<std::string>{leaderboard_high_scores});
        ScoresArrive(c.online);
        EXPECT_EQ(StoredBest(), c.expected);
        // The fake adds to this list at each load; without the clearing the next case would find
        // two entries.
        services->loadedLeaderboards.clear();
    }
}

// 2,147,483,648 is one more than an int holds, and 1,23 ends in a group of two digits. The 500 is
// readable and higher than the stored 40, so its invalid flag alone keeps it out.
TEST_F(SignIn, StoresNothingForAValueThatIsNotAScoreOrAnInvalidResult) {
    struct Case {
        const char* online;
        bool valid;
    } cases[] = {
        {"", true}, // no score yet
        {"2,147,483,648", true},
        {"9999999999", true},
        {"12a", true},
        {"1,23", true},
        {"500", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.online);
        StoredBest(40);
        SignInAnswered(true);
        ScoresArrive(c.online, c.valid);
        EXPECT_EQ(StoredBest(), 40);
    }
}

TEST_F(SignIn, ComparesWithTheBestStoredWhenTheScoresArrive) {
    StoredBest(80);
    SignInAnswered(true);
    // Had the login kept the best it saw at sign-in, 120 would beat 80 and overwrite this 150.
    StoredBest(150); // a game over in between
    ScoresArrive("120");
    EXPECT_EQ(StoredBest(), 150);
}

TEST_F(SignIn, WritesTheFiveLinesOfTheResultInOrder) {
    SignInAnswered(true);
    // Taken after the sign-in, so that the compared lines are just those written when the scores
    // arrive.
    size_t mark = world.GetLog().All().size();
    ScoresArrive("1,234");
    std::vector<std::string> texts;
    for (const LogLine& line : LinesSince(world, mark)) {
        EXPECT_EQ(line.level, LogLevel::Info);
        texts.push_back(line.text);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"leaderboard: own entry loaded: true",
                                        std::string("leaderboard: id ") + leaderboard_high_scores,
                                        "leaderboard: entry of local-1: 1,234",
                                        "leaderboard: own player local-1", "leaderboard: own score 1,234"}));
}

TEST_F(SignIn, AFailedSignInLoadsNothing) {
    SignInAnswered(false);
    EXPECT_TRUE(services->loadedLeaderboards.empty());
}

// Unlike a late video, a late score still counts. The store belongs to the world and not to the
// destroyed object, so both callbacks have to work without the login: 30 beats 10 and is stored.
TEST_F(SignIn, AnswersAfterTheSceneIsGoneStillKeepTheHigherBest) {
    StoredBest(10);
    login = &world.Create("Services");
    login->Add<GooglePlayLogin>();
    world.Frames(1);
    world.Engine().Destroy(*login);
    world.Frames(1);
    services->signInDone(true);
    ScoresArrive("30");
    EXPECT_EQ(StoredBest(), 30);
}

TEST(SignInStore, AnOnlineBestEqualToTheStoredOneWritesNothing) {
    // The process number in the name keeps test runs side by side out of each other's database.
    auto folder = std::filesystem::temp_directory_path() / ("kelpira-login-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    TestWorld world;
    ASSERT_TRUE(world.GetStore().Open(folder, world.GetLog()));
    world.GetStore().SetInt(stored::BestScore, 120);
    auto services = std::make_shared<FakeGameServices>();
    world.Engine().SetGameServices(services);
    world.Create("Services").Add<GooglePlayLogin>();
    world.Frames(1);
    services->signInDone(true);
    // SQLite counts the rows changed on this connection since it was opened. An unchanged total
    // shows that the equal value was not written again, which reading the value back could not
    // tell.
    int changesBefore = sqlite3_total_changes(world.GetStore().Database());
    services->loadDone({true, leaderboard_high_scores, {"local-1", "120"}});
    EXPECT_EQ(sqlite3_total_changes(world.GetStore().Database()), changesBefore);
    EXPECT_EQ(world.GetStore().GetInt(stored::BestScore), 120);
    std::filesystem::remove_all(folder);
}

// Commas are optional, but once used the first group has one to three digits and each later one
// exactly three, so 1234,567 and 1,2345 fail. A leading minus is accepted, a leading plus or space
// is not, and leading zeros do no harm. 2147483647 is the largest int; one more gives no value
// instead of wrapping round.
TEST(ParseScoreText, ReadsPlainAndGroupedDecimalsWithinThirtyTwoBits) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"007", 7},
        {"-15", -15},
        {"999", 999},
        {"1,000", 1000},
        {"12,345,678", 12345678},
        {"2147483647", INT_MAX},
        {"", std::nullopt},
        {"-", std::nullopt},
        {",123", std::nullopt},
        {"1234,567", std::nullopt},
        {"1,2345", std::nullopt},
        {"1,234,", std::nullopt},
        {"1.234", std::nullopt},
        {" 12", std::nullopt},
        {"+12", std::nullopt},
        {"2147483648", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseScoreText(c.text), c.value) << '"' << c.text << '"';
}

// The score of 15 is sent although the best is 40, so a report does not depend on a new record. A
// new world and new services for each answer keep one round's report and log line out of the
// other.
TEST(ScoreReport, EveryGameIsReportedAndTheAnswerLogged) {
    ResetGameWideFields();
    for (bool reported : {true, false}) {
        TestWorld world;
        auto services = std::make_shared<FakeGameServices>();
        world.Engine().SetGameServices(services);
        world.GetStore().SetInt(stored::BestScore, 40);
        auto& rules = world.Create("Rules").Add<ScoringScript>();
        rules.SetEnabled(false); // only the report, none of the game's flow
        ScoringScript::Score = 15;
        rules.SubmitScores();
        ASSERT_EQ(services->reports.size(), 1u);
        EXPECT_EQ(services->reports[0].score, 15);
        EXPECT_EQ(services->reports[0].leaderboardId, leaderboard_high_scores);
        services->reportDone(reported);
        // Both answers are logged at the Info level, the failed report too.
        EXPECT_TRUE(world.GetLog().Contains(LogLevel::Info, reported ? "Reported score successfully"
                                                                     : "Failed to report score"));
    }
}
