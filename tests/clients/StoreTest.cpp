/*
 * Runs the settings store against real files in a temporary folder: written by another process,
 * killed in mid-write, filled with foreign rows, locked by another connection or not a database at
 * all. Values go in through SetInt and are read back with GetInt, often by a second Store on the
 * same folder, so that what is seen came from the file. Where a file must hold something the store
 * would not write, the tests edit it through SQLite directly. The log is checked too, since a bad
 * value or file must be reported without flooding it.
 */
#include "clients/Store.h"
#include "clients/LocalGameServices.h"
#include "engine/Log.h"
#include "support/TestWorld.h"

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The process id keeps test processes running side by side apart, and anything left under the name
// is removed. The folder itself is not created: Store::Open copes with that, but a test that puts
// a file there first must create it.
std::filesystem::path FreshFolder(const char* name) {
    auto folder =
        std::filesystem::temp_directory_path() / ("kelpira-store-" + std::to_string(getpid()) + name);
    std::filesystem::remove_all(folder);
    return folder;
}
} // namespace

TEST(Store, KeepsAValueAcrossTwoProcessesAndReadsZeroWhenAbsent) {
    // Named before the fork: the name holds the process id, so a child calling FreshFolder itself
    // would get another folder.
    auto folder = FreshFolder("two");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer ends abruptly, as a crash would: no destructor, no close.
        Log log;
        log.SetEcho(false);
        auto* store = new Store;
        store->Open(folder, log);
        store->SetInt("BestScore", 120);
        // Flush's answer travels to the parent as the exit status, so a write that never finished
        // fails there and not as a puzzling missing value.
        _exit(store->Flush(std::chrono::seconds(10)) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    Log log;
    Store store;
    ASSERT_TRUE(store.Open(folder, log));
    EXPECT_EQ(store.GetInt("BestScore"), 120);
    EXPECT_EQ(store.GetInt("SelectedMode"), 0);
    std::filesystem::remove_all(folder);
}

TEST(Store, AFileThatIsNoStoreIsReportedKeptAndTheGameGoesOnInMemory) {
    auto folder = FreshFolder("bad");
    std::filesystem::create_directories(folder);
    auto file = folder / Store::FileName;
    const std::string junk = "this is not a database, and it is the user's file";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Open looks at it.
    std::ofstream(file) << junk;

    Log log;
    log.SetEcho(false);
    Store store;
    EXPECT_FALSE(store.Open(folder, log));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "store:"));
    // Open has failed, yet the value must be held for this run, and the file must still hold only
    // the junk afterwards.
    store.SetInt("SelectedMode", 2);
    EXPECT_EQ(store.GetInt("SelectedMode"), 2);

    std::ifstream kept(file);
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, junk);
    std::filesystem::remove_all(folder);
}

namespace {
// Raises "BestScore" and reports each new best, telling the parent of every write in the file,
// until it is killed.
[[noreturn]] void WriteScoresForever(const std::filesystem::path& folder, int tellParent) {
    auto* world = new TestWorld;
    world->GetLog().SetEcho(false);
    world->GetStore().Open(folder, world->GetLog());
    auto services = MakeLocalGameServices(world->Engine(), [] { return int64_t{1798020000}; });
    services->Activate();
    services->SignIn({});
    for (;;) {
        // Starts from what the store holds, so each new child goes on from the best its killed
        // predecessor left.
        int best = world->GetStore().GetInt("BestScore") + 1;
        world->GetStore().SetInt("BestScore", best);
        services->ReportScore(best, "board-of-eighteen1", {});
        // The parent is told only after Flush succeeds. A number in the pipe therefore stands for
        // a finished write, which is what lets the parent call a lower stored value a loss.
        if (!world->GetStore().Flush(std::chrono::seconds(10)))
            _exit(1);
        if (write(tellParent, &best, sizeof best) != sizeof best)
            _exit(1);
    }
}
} // namespace

TEST(Store, KilledAtAnyPointWhileWritingItOpensWholeAndTheBestNeverGoesDown) {
    auto folder = FreshFolder("kill");
    int best = 0;
    // Each round kills a new child after one more reported write than the last, on the same
    // folder, so damage from an earlier kill would show up in later rounds too.
    for (int writesBeforeKill = 1; writesBeforeKill <= 40; ++writesBeforeKill) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            WriteScoresForever(folder, pipeEnds[1]);
        }
        // With the parent's copy of the write end closed, a child that dies early makes read
        // return 0 and the test fail, where it would otherwise wait for ever.
        close(pipeEnds[1]);
        int written = best;
        for (int i = 0; i < writesBeforeKill; ++i)
            ASSERT_EQ(read(pipeEnds[0], &written, sizeof written), static_cast<ssize_t>(sizeof written));
        // The child is most likely in the middle of its next write now.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        Log log;
        Store store;
        ASSERT_TRUE(store.Open(folder, log));
        ASSERT_EQ(store.CheckIntegrity(), "ok") << "after kill " << writesBeforeKill;
        // May be above the last number read, as the child goes on until the signal lands: after
        // reading 1, a stored 1 or 2 is equally right. Below it, a finished write has gone.
        int stored = store.GetInt("BestScore");
        EXPECT_GE(stored, written) << "a write the child had finished was lost";
        EXPECT_GE(stored, best) << "the best score went down";
        best = stored;
    }
    std::filesystem::remove_all(folder);
}

TEST(Store, ForeignRowsNeitherCrashTheGameNorGetOverwritten) {
    auto folder = FreshFolder("foreign");
    {
        Log log;
        Store store;
        ASSERT_TRUE(store.Open(folder, log));
        store.SetInt("SelectedMode", 2);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / Store::FileName).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings VALUES (NULL, 7);"
                           "INSERT INTO settings VALUES ('BestScore', 2147483648)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    Log log;
    log.SetEcho(false);
    Store store;
    ASSERT_TRUE(store.Open(folder, log));
    // The row holds 2147483648, one more than INT_MAX, so the nearest int is given.
    EXPECT_EQ(store.GetInt("BestScore"), INT_MAX) << "held, not wrapped to a negative";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"BestScore\" holds 2147483648"));
    store.SetInt("BestScore", 9);
    store.Fail("a write failed"); // where a NULL key once crashed the game
    EXPECT_EQ(store.GetInt("SelectedMode"), 2);
    EXPECT_EQ(store.GetInt("BestScore"), 9);
    EXPECT_EQ(log.All().size(), 2u);

    Store again;
    ASSERT_TRUE(again.Open(folder, log));
    // Read through SQLite itself, because GetInt would give the held INT_MAX and hide what the
    // file really contains.
    sqlite3_open((folder / Store::FileName).c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'BestScore'", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(statement, 0), 2147483648) << "the stored value was overwritten";
    sqlite3_finalize(statement);
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
}

// What the store fuzz target found, kept: each file is opened as a store, and one that cannot
// be used is left byte for byte as it was.
TEST(Store, FuzzFindingsOpenOrAreLeftAsTheyWere) {
    const std::filesystem::path findings = KELPIRA_FINDINGS "/store";
    // A wrong path fails here with a clear message, where the iterator would throw.
    ASSERT_TRUE(std::filesystem::is_directory(findings));
    for (const auto& finding : std::filesystem::directory_iterator(findings)) {
        SCOPED_TRACE(finding.path().filename().string());
        auto folder = FreshFolder("finding");
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(finding.path(), folder / Store::FileName);
        auto contents = [&] {
            std::ifstream file(folder / Store::FileName, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), {});
        };
        std::string before = contents();
        Log log;
        log.SetEcho(false);
        {
            Store store;
            // A finding that opens has passed once it also closes without a crash. One that does
            // not open must take a SetInt without touching the file, and log a single line.
            if (!store.Open(folder, log)) {
                store.SetInt("BestScore", 1);
                EXPECT_EQ(contents(), before);
                EXPECT_EQ(log.All().size(), 1u);
            }
        }
        std::filesystem::remove_all(folder);
    }
}

TEST(Store, ASettingThatHoldsNoWholeNumberReadsAsZeroWithOneLineAndIsReplacedWhenWritten) {
    // Text, a fraction, a blob and NULL. The value column below has no declared type, so SQLite
    // stores each as given, and 12.5 must read as 0, not be cut to 12.
    for (const char* stored : {"'abc'", "12.5", "x'00'", "NULL"}) {
        SCOPED_TRACE(stored);
        auto folder = FreshFolder("nonumber");
        std::filesystem::create_directories(folder);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / Store::FileName).c_str(), &db), SQLITE_OK);
        // A table of another make, whose values may be anything, NULL too.
        std::string sql = std::string("CREATE TABLE settings (key TEXT PRIMARY KEY, value);"
                                      "INSERT INTO settings VALUES ('BestScore', ") +
                          stored + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        {
            Log log;
            log.SetEcho(false);
            Store store;
            ASSERT_TRUE(store.Open(folder, log));
            EXPECT_EQ(store.GetInt("BestScore"), 0);
            store.SetInt("BestScore", 42);
            EXPECT_EQ(store.GetInt("BestScore"), 42);
            ASSERT_TRUE(store.Flush(std::chrono::seconds(10)));
            EXPECT_EQ(store.GetInt("BestScore"), 42);
            // One line for all the reads: the first warns, and the reads after SetInt find a whole
            // number.
            EXPECT_EQ(log.All().size(), 1u);
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"BestScore\" holds no whole number"));
        }
        // A new store with an empty log shows that the row in the file was replaced, not just the
        // value in memory.
        Log log;
        Store again;
        ASSERT_TRUE(again.Open(folder, log));
        EXPECT_EQ(again.GetInt("BestScore"), 42);
        EXPECT_TRUE(log.All().empty());
        std::filesystem::remove_all(folder);
    }
}

TEST(Store, AFileAnotherProgramHoldsForItselfIsReadFromACopy) {
    auto folder = FreshFolder("exclusive");
    {
        Log log;
        Store store;
        ASSERT_TRUE(store.Open(folder, log));
        store.SetInt("BestScore", 300);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((folder / Store::FileName).c_str(), &holder), SQLITE_OK);
    // What it wrote last is in its write-ahead log only, which nobody else may read.
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode=EXCLUSIVE; PRAGMA wal_autocheckpoint=0;"
                           "UPDATE settings SET value = 500 WHERE key = 'BestScore'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Log log;
    log.SetEcho(false);
    Store store;
    // Open reports failure even though the settings could be read, so its result does not tell
    // whether values were found.
    EXPECT_FALSE(store.Open(folder, log));
    EXPECT_EQ(store.GetInt("BestScore"), 500);
    EXPECT_EQ(log.All().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "its settings were read"));
    sqlite3_close(holder);
    std::filesystem::remove_all(folder);
}
