/*
 * Runs the local score client inside a headless world and checks it from three sides: the answers
 * its callbacks bring, the texts its leaderboard overlay draws, and the rows it leaves in the
 * SQLite store. Most tests go through ServicesWorld, whose helpers make one call, run one frame
 * and hand back the answer. The client expects an order: Activate, then SignIn, then reports,
 * loads and the leaderboard. Tests about restarts, crashes, several processes or a locked file
 * work on a real folder of their own, which they remove at their end.
 */
#include "clients/LocalGameServices.h"
#include "clients/Store.h"
#include "services/ServiceDoubles.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr const char* Board = "board-of-eighteen1";
constexpr int64_t Dec23Of2026 = 1798020000; // 2026-12-23, 10:00 UTC

// The process id in the name keeps test processes running side by side out of each other's
// folders, and remove_all clears what an earlier run left. Forked children get the path their
// parent worked out, so they share its folder.
std::filesystem::path FreshFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("kelpira-services-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    return folder;
}

// A world with the local client installed, as the app has it.
struct ServicesWorld {
    TestWorld world;
    std::shared_ptr<LocalGameServices> services;

    // With a folder, the store is opened before the client is made, so the client starts with the
    // stored profile and scores within reach. Without one, Open is not called here.
    explicit ServicesWorld(const std::optional<std::filesystem::path>& folder = std::nullopt) {
        if (folder)
            world.GetStore().Open(*folder, world.GetLog());
        services = MakeLocalGameServices(world.Engine(), [] { return Dec23Of2026; });
        world.Engine().SetGameServices(services);
        world.Frames(1); // running: an answer comes in the frame after its call
    }

    // False stands both for a refusal and for no answer within one frame, so a test that asserts
    // true also proves that the answer came in time.
    bool SignIn() {
        services->Activate();
        std::optional<bool> answer;
        services->SignIn([&](bool signedIn) { answer = signedIn; });
        world.Frames(1);
        return answer.value_or(false);
    }
    // The callback writes to a local by reference, so the answer has to arrive in the one frame
    // run here.
    bool Report(int64_t score) {
        std::optional<bool> answer;
        services->ReportScore(score, Board, [&](bool reported) { answer = reported; });
        world.Frames(1);
        return answer.value_or(false);
    }
    // With no answer the default scores come back, so a test has to look at valid before it trusts
    // an empty value.
    LeaderboardScores Load() {
        LeaderboardScores scores;
        services->LoadOwnScore(Board, [&](const LeaderboardScores& loaded) { scores = loaded; });
        world.Frames(1);
        return scores;
    }
    // Run a frame first: the overlay's texts come from drawing. Order and duplicates are kept,
    // which the tests that count a text rely on.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const GuiCall& call : world.Engine().GetGui().Calls())
            texts.push_back(call.text);
        return texts;
    }
};
} // namespace

TEST(LocalGameServices, AnswersInALaterFrameNotDuringTheCall) {
    ServicesWorld s;
    s.services->Activate();
    std::optional<bool> answer;
    s.services->SignIn([&](bool signedIn) { answer = signedIn; });
    // This asks whether the optional is empty, not what it holds: an answer of false given during
    // the call would fail here too.
    EXPECT_FALSE(answer);
    s.world.Frames(1);
    EXPECT_EQ(answer, true);
}

TEST(LocalGameServices, NeedsActivationBeforeSignInAndSignInBeforeReports) {
    ServicesWorld s;
    std::optional<bool> signedIn;
    // Called on the client itself, because the SignIn helper would activate it first.
    s.services->SignIn([&](bool answer) { signedIn = answer; });
    s.world.Frames(1);
    // An empty optional is not equal to false, so this demands a real refusal and not mere
    // silence.
    EXPECT_EQ(signedIn, false);
    EXPECT_FALSE(s.Report(50));
    EXPECT_FALSE(s.Load().valid);
    s.services->ShowLeaderboard();
    EXPECT_FALSE(s.services->IsLeaderboardShown());

    // The refusal above is not final: activating and signing in still works afterwards.
    ASSERT_TRUE(s.SignIn());
    EXPECT_EQ(s.Load().own.formattedValue, ""); // the report before sign-in was not kept
}

TEST(LocalGameServices, LoadsThePlayersOwnBestGroupedAsThePlatformShowsIt) {
    ServicesWorld s;
    ASSERT_TRUE(s.SignIn());
    // Signed in but without a score, the load is valid with an empty value. Before sign-in it is
    // not valid at all.
    LeaderboardScores none = s.Load();
    EXPECT_TRUE(none.valid);
    EXPECT_EQ(none.leaderboardId, Board);
    EXPECT_EQ(none.own.formattedValue, "");
    // The best score is neither the first nor the last reported, so a client that kept either of
    // those would fail.
    for (int64_t score : {900, 12345, 4000})
        ASSERT_TRUE(s.Report(score));
    LeaderboardScores best = s.Load();
    EXPECT_TRUE(best.valid);
    EXPECT_EQ(best.own.formattedValue, "12,345");
    EXPECT_FALSE(best.own.userId.empty());
}

TEST(LocalGameServices, ScoresAndTheProfileSurviveANewClientOverTheSameStore) {
    auto folder = FreshFolder("restart");
    std::string userId;
    {
        // The inner block ends the first world before the second opens the same folder, as a
        // restart would.
        ServicesWorld first(folder);
        ASSERT_TRUE(first.SignIn());
        ASSERT_TRUE(first.Report(2500));
        userId = first.Load().own.userId;
    }
    ServicesWorld second(folder);
    ASSERT_TRUE(second.SignIn());
    LeaderboardScores scores = second.Load();
    // The same id means that the second client took up the stored profile instead of making its
    // own.
    EXPECT_EQ(scores.own.userId, userId);
    EXPECT_EQ(scores.own.formattedValue, "2,500");
    std::filesystem::remove_all(folder);
}

TEST(LocalGameServices, AScoreIsKeptOnceStoredEvenIfTheGameThenCrashes) {
    auto folder = FreshFolder("crash");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Reported and in the file, then an abrupt end before any answer came back: no frame, no
        // destructor.
        auto* s = new ServicesWorld(folder);
        s->SignIn();
        s->services->ReportScore(777, Board, [](bool) {});
        // Flush waits up to ten seconds for the pending writes; the score has to be in the file
        // before the process ends.
        if (!s->world.GetStore().Flush(std::chrono::seconds(10)))
            _exit(1);
        // _exit skips destructors and exit handlers, and keeps the child from returning into the
        // test runner.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal stops the test here. Whether its score was stored shows when 777
    // is read back below.
    ASSERT_TRUE(WIFEXITED(status));
    ServicesWorld after(folder);
    ASSERT_TRUE(after.SignIn());
    EXPECT_EQ(after.Load().own.formattedValue, "777");
    std::filesystem::remove_all(folder);
}

TEST(LocalGameServices, TheLeaderboardListsTheBestScoresWithRankAndDateAndThePlayersEntry) {
    ServicesWorld s;
    ASSERT_TRUE(s.SignIn());
    // Scores rise from 1,000 to 12,000, so the ten best run from 12,000 down to 3,000, and the
    // player's own best has rank 1.
    for (int64_t score = 1; score <= 12; ++score)
        ASSERT_TRUE(s.Report(score * 1000));
    s.services->ShowLeaderboard();
    s.world.Frames(1);
    std::vector<std::string> texts = s.Texts();
    // Compares whole texts, so "2,000" is not found inside "12,000", nor "1." inside "You: 1.".
    auto has = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(has("High scores"));
    EXPECT_TRUE(has("1."));
    EXPECT_TRUE(has("12,000"));
    EXPECT_TRUE(has("10."));
    EXPECT_TRUE(has("3,000"));  // the tenth best
    EXPECT_FALSE(has("2,000")); // below the ten shown
    EXPECT_FALSE(has("11."));
    EXPECT_TRUE(has("2026-12-23"));
    EXPECT_TRUE(has("You: 1."));
}

TEST(LocalGameServices, TheLeaderboardTakesAllInputAndClosesOnEscapeOrATap) {
    struct Case {
        const char* what;
        std::function<void(TestWorld&)> close;
    } cases[] = {
        {"escape", [](TestWorld& w) { PressKey(w, KeyCode::Escape); }},
        {"tap",
         [](TestWorld& w) {
             Tap(w, {40, 40});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServicesWorld s;
        auto& probe = s.world.Create("Scene").Add<InputProbe>();
        ASSERT_TRUE(s.SignIn());
        s.services->ShowLeaderboard();
        s.world.Frames(1);
        // Space neither closes the board nor reaches the scene.
        PressKey(s.world, KeyCode::Space);
        EXPECT_TRUE(s.services->IsLeaderboardShown());
        c.close(s.world);
        EXPECT_FALSE(s.services->IsLeaderboardShown());
        // Covers the closing press as well: the escape or the tap that shuts the board is not
        // passed down to the scene.
        EXPECT_EQ(probe.framesWithKey + probe.framesWithTouch, 0);
        // One more frame is drawn, now without the board, before its texts are checked to be gone.
        s.world.Frames(1);
        EXPECT_TRUE(s.Texts().empty());
        PressKey(s.world, KeyCode::Space);
        EXPECT_EQ(probe.framesWithKey, 1); // the scene has its input back
    }
}

TEST(GroupDigits, GroupsThousandsWithCommas) {
    struct Case {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {-123, "-123"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
    };
    // The edges are a sign in front of a full group (-123 must not become "-,123") and the largest
    // value, whose 19 digits leave a single one in the first group.
    for (const Case& c : cases)
        EXPECT_EQ(GroupDigits(c.value), c.text);
}

TEST(LocalGameServices, InstancesStartingTogetherOnOneFolderShareOneProfile) {
    auto folder = FreshFolder("together");
    constexpr int Instances = 4, ScoresEach = 5;
    // The pipe carries no data. Each child blocks reading it, and the read ends with 0 once no
    // process holds the write end any longer.
    int startGun[2];
    ASSERT_EQ(pipe(startGun), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < Instances; ++i) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A child that kept its own copy of the write end would wait for itself forever.
            close(startGun[1]);
            char go;
            if (read(startGun[0], &go, 1) != 0) // all start when the parent closes its end
                _exit(3);
            auto* s = new ServicesWorld(folder);
            s->world.GetLog().SetEcho(false);
            bool ok = s->SignIn();
            // Report stands left of &&, so the remaining scores are still reported after one has
            // failed.
            for (int score = 1; score <= ScoresEach; ++score)
                ok = s->Report(score) && ok;
            ok = s->world.GetStore().Flush(std::chrono::seconds(10)) && ok;
            // The exit code is the child's only way to report: 0 needs the sign-in, all reports,
            // the flush and a store that is still persistent.
            _exit(ok && s->world.GetStore().IsPersistent() ? 0 : 1);
        }
        children.push_back(child);
    }
    close(startGun[0]);
    // The parent closes its write end after the last fork, so no child can start before all of
    // them exist.
    close(startGun[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an instance failed";
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / Store::FileName).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // The comparison yields 1 or 0 per row, so its sum counts the rows under the stored profile. A
    // subquery used as a value takes just one row, which is why the profiles are counted
    // separately in the third column.
    sqlite3_prepare_v2(db,
                       "SELECT count(*), sum(user_id = (SELECT user_id FROM local_player)), "
                       "(SELECT count(*) FROM local_player) FROM leaderboard_scores",
                       -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // 4 instances with 5 scores make 20 rows. All four report the same 1 to 5, so equal scores
    // must not be merged.
    EXPECT_EQ(sqlite3_column_int(statement, 0), Instances * ScoresEach) << "every score is stored";
    EXPECT_EQ(sqlite3_column_int(statement, 1), Instances * ScoresEach) << "all under the one profile";
    EXPECT_EQ(sqlite3_column_int(statement, 2), 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
}

TEST(LocalGameServices, OtherPlayersScoresRankAboveTiesByDateAndDatesOutOfRangeShowBlank) {
    auto folder = FreshFolder("ranks");
    ServicesWorld s(folder);
    ASSERT_TRUE(s.SignIn());
    ASSERT_TRUE(s.Report(50));
    sqlite3* db = s.world.GetStore().Database();
    // Rows of another player go in directly, past the client: two above the player's 50, an equal
    // one with an earlier date, one with the largest possible date, and a 999 on another board
    // that must not turn up.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO leaderboard_scores VALUES "
                           "('board-of-eighteen1', 'other', 100, 0), ('board-of-eighteen1', 'other', 60, 0), "
                           "('board-of-eighteen1', 'other', 50, 1), ('board-of-eighteen1', 'other', 40, "
                           "9223372036854775807), ('another-board-of-18', 'other', 999, 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Another player's 100 on the same board does not count as the player's own best.
    EXPECT_EQ(s.Load().own.formattedValue, "50");
    s.services->ShowLeaderboard();
    s.world.Frames(1);
    std::vector<std::string> scores, dates;
    for (const GuiCall& call : s.world.Engine().GetGui().Calls()) {
        if (call.style == "leaderboard score")
            scores.push_back(call.text);
        if (call.style == "leaderboard date")
            dates.push_back(call.text);
    }
    // The player's own 50 was reached last of the two fifties; then the player's own row.
    EXPECT_EQ(scores, (std::vector<std::string>{"100", "60", "50", "50", "40", "50"}));
    // Index 4 is the row with 40, whose date is the largest 64-bit value.
    EXPECT_EQ(dates[4], "") << "a date beyond any calendar";
    EXPECT_EQ(dates[0], "1970-01-01");
    std::vector<std::string> texts = s.Texts();
    // Two scores are higher, so the rank is 3 although the player's row stands fourth in the list:
    // equal scores share a rank.
    EXPECT_TRUE(std::find(texts.begin(), texts.end(), "You: 3.") != texts.end());
    std::filesystem::remove_all(folder);
}

namespace {
// Another program's connection that holds the store's write lock until it is let go.
struct BusyHolder {
    sqlite3* db = nullptr;
    // The lock is taken at once, not at a first write. EXPECT is used because a constructor cannot
    // hold gtest's ASSERT, which returns from the function.
    explicit BusyHolder(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db);
        EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void LetGo() {
        // The transaction wrote nothing, so the commit merely releases the lock. Clearing db keeps
        // the destructor from doing this twice.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    // Also frees the file when a failed ASSERT leaves the test early.
    ~BusyHolder() {
        if (db)
            LetGo();
    }
};

// Reads the first column of the first row over a connection of its own, so it sees what is
// committed to the file and not what the store still holds in memory. -1 means no row or a failed
// query, and cannot be mistaken for a count of 0.
int64_t CountRows(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    int64_t count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}
} // namespace

TEST(LocalGameServices, WhileTheStoreIsHeldBusyScoresWaitInMemoryWithOneLineAndGoInOnceItIsFree) {
    auto folder = FreshFolder("busy");
    ServicesWorld s(folder);
    s.world.GetLog().SetEcho(false);
    ASSERT_TRUE(s.SignIn());
    ASSERT_TRUE(s.Report(10));
    // The 10 has to be in the file before the lock is taken, or the count of 1 below would not
    // hold.
    ASSERT_TRUE(s.world.GetStore().Flush(std::chrono::seconds(10)));
    const auto file = folder / Store::FileName;

    BusyHolder holder(file);
    for (int64_t score : {30, 20})
        ASSERT_TRUE(s.Report(score));
    s.world.GetStore().SetInt("BestScore", 30);
    // The game reads what it wrote, and its leaderboard has the waiting scores, once each.
    EXPECT_EQ(s.world.GetStore().GetInt("BestScore"), 30);
    EXPECT_EQ(s.Load().own.formattedValue, "30");
    s.services->ShowLeaderboard();
    s.world.Frames(1);
    auto texts = s.Texts();
    // Checked on 20 and 10 because the best score, 30, is drawn twice: in the list and in the
    // player's own row.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "20"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "10"), 1);
    EXPECT_FALSE(s.world.GetStore().Flush(std::chrono::milliseconds(1500)));
    s.world.Frames(1);
    // Three writes are waiting, the scores 30 and 20 and the setting, yet the log has one line.
    EXPECT_EQ(s.world.GetLog().All().size(), 1u);
    EXPECT_TRUE(s.world.GetLog().Contains(LogLevel::Warning, "store: the file is busy"));
    EXPECT_EQ(CountRows(file, "SELECT count(*) FROM leaderboard_scores"), 1);

    holder.LetGo();
    ASSERT_TRUE(s.world.GetStore().Flush(std::chrono::seconds(10)));
    s.world.Frames(1);
    // The stored 10 and the two that waited, each written once.
    EXPECT_EQ(CountRows(file, "SELECT count(*) FROM leaderboard_scores"), 3);
    EXPECT_EQ(CountRows(file, "SELECT value FROM settings WHERE key = 'BestScore'"), 30);
    EXPECT_TRUE(s.world.GetStore().IsPersistent());
    EXPECT_EQ(s.Load().own.formattedValue, "30") << "counted once, now from the file";
    EXPECT_FALSE(s.world.GetLog().Contains(LogLevel::Error, "store:"));
    std::filesystem::remove_all(folder);
}

TEST(LocalGameServices, AStoreStillBusyAtTheEndSaysHowManyWritesItCouldNotStore) {
    auto folder = FreshFolder("busy-end");
    // Declared outside the block so that it outlives the store and can be read afterwards.
    Log log;
    log.SetEcho(false);
    {
        Store store;
        ASSERT_TRUE(store.Open(folder, log));
        BusyHolder holder(folder / Store::FileName);
        store.SetInt("BestScore", 5);
        store.SetInt("SelectedMode", 2);
        // Called while the holder still has the lock. Leaving the block would release it first,
        // since the holder was declared after the store and so is destroyed before it.
        store.FinishWrites();
    }
    EXPECT_EQ(log.All().size(), 2u); // the busy file, then the writes it could not store
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "store: 2 writes could not be stored before the end"));
    std::filesystem::remove_all(folder);
}

// The store and the log are the owner's: the store's last lines come after its world has gone.
TEST(LocalGameServices, AStoreStillBusyAfterItsWorldHasGoneSaysSoInTheOwnersLog) {
    auto folder = FreshFolder("busy-after-world");
    HeadlessBackend backend({640, 360});
    Log log;
    log.SetEcho(false);
    Store store;
    ASSERT_TRUE(store.Open(folder, log));
    {
        BusyHolder holder(folder / Store::FileName);
        {
            World world(backend, store, log);
            // Ties the store to the world's frames. The world ends at the inner brace, while the
            // store, the log and the lock live on.
            store.PollEachFrame(world);
            store.SetInt("BestScore", 5);
            world.RunFrames(2);
        }
        // The world is gone but the file is still locked, so the one setting is given up here and
        // counted in the log.
        store.FinishWrites();
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "store: 1 writes could not be stored before the end"));
    std::filesystem::remove_all(folder);
}

TEST(LocalGameServices, TheLeaderboardShowsTheDailyCoursesBoardOfTheDayLastPlayedUnderItsDay) {
    ServicesWorld s;
    ASSERT_TRUE(s.SignIn());
    ASSERT_TRUE(s.Report(500)); // the endless game's
    auto show = [&](const std::string& board, int64_t score) {
        // A report may come without a callback. It also decides which board is shown next, as
        // ShowLeaderboard takes no argument.
        s.services->ReportScore(score, board, nullptr);
        s.world.Frames(1);
        s.services->ShowLeaderboard();
        s.world.Frames(1);
        return s.Texts();
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    std::vector<std::string> daily = show("KelpiraDailyCourse-2026-12-23", 42);
    EXPECT_TRUE(has(daily, "Daily course 2026-12-23"));
    EXPECT_TRUE(has(daily, "42"));
    EXPECT_FALSE(has(daily, "500")) << "each day's board is its own";
    EXPECT_FALSE(has(daily, "High scores"));
    // Closes the daily board before the endless one is shown.
    s.world.Press(KeyCode::Escape);
    std::vector<std::string> endless = show(Board, 7);
    EXPECT_TRUE(has(endless, "High scores"));
    // The 7 just reported brings the endless board back, and the 500 from the start is still on
    // it.
    EXPECT_TRUE(has(endless, "500"));
    EXPECT_FALSE(has(endless, "42"));
}
