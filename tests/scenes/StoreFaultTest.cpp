// Damaged, foreign and unwritable stores: the game starts, says one line, keeps the file and
// loses nothing it could read.
#include "clients/LocalGameServices.h"
#include "clients/Store.h"
#include "engine/Log.h"
#include "support/Run.h"
#include "support/TestWorld.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Differs from the 0 that rows expect when the setting cannot be read, so a value that was read
// can be told from a fallback.
constexpr int StoredInverted = 1;

// Declared ahead because WriteGoodStore calls it before its definition.
void Sql(const fs::path& file, const std::string& sql);

// A store as the game leaves it: "InvertedControls" 1, "BestScore" 500, and enough scores that
// the leaderboard spans many pages.
void WriteGoodStore(const fs::path& folder, int scores = 3000) {
    TestWorld world;
    world.GetLog().SetEcho(false);
    ASSERT_TRUE(world.GetStore().Open(folder, world.GetLog()));
    world.GetStore().SetInt("InvertedControls", StoredInverted);
    world.GetStore().SetInt("BestScore", 500);
    auto services = MakeLocalGameServices(world.Engine(), [] { return int64_t{1798020000}; });
    services->Activate();
    services->SignIn({});
    world.Frames(1);
    // The one score of 1 is the row that the SQL below copies; without it the SELECT finds nothing
    // to multiply.
    services->ReportScore(1, "board-of-eighteen1", {});
    // The row has to be in the file before Sql opens it through a second connection.
    ASSERT_TRUE(world.GetStore().Flush(std::chrono::seconds(10)));
    // n counts from 2 up to scores and is joined with the single row whose score is 1. With 3000
    // that adds the scores 2 to 3000, 2999 rows beside the reported one; with 10 it adds nine.
    Sql(folder / Store::FileName,
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(scores) +
            ") INSERT INTO leaderboard_scores SELECT leaderboard, user_id, i, reported_at FROM n, "
            "leaderboard_scores WHERE score = 1");
}

// sqlite3_open creates a file that is not there yet, which lets a row build its own store from
// nothing. A failing statement is only an EXPECT, so the connection is still closed.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Matching tbl_name rather than name also returns the root pages of the table's indexes. These are
// root pages only: further pages of a large table are not listed. Callers take front() as the
// table's own page.
std::vector<int> RootPages(const fs::path& file, const std::string& table) {
    std::vector<int> pages;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE tbl_name = ?", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW)
        pages.push_back(sqlite3_column_int(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return pages;
}

// Overwrites whole pages (numbered from 1) with bytes that are no page at all.
void Damage(const fs::path& file, const std::function<bool(int page)>& which) {
    // Has to equal the page size of the database, or the junk would straddle pages. 4096 is
    // SQLite's default.
    constexpr int PageSize = 4096;
    // Opening with both in and out keeps the existing bytes; out alone would truncate the file.
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    int pages = static_cast<int>(fs::file_size(file) / PageSize);
    const std::string junk(PageSize, '\x5a');
    // Page 1 holds the database header and the schema, so it is never offered to the predicate:
    // the damage stays in the tables and the file is still recognised as a database.
    for (int page = 2; page <= pages; ++page)
        if (which(page)) {
            // Pages count from 1 but offsets from 0: page 3 starts at byte 8192.
            bytes.seekp(static_cast<std::streamoff>(page - 1) * PageSize);
            bytes.write(junk.data(), PageSize);
        }
}

// Gives a text that can be compared before and after a run. Folders and pipes get a fixed word,
// because a folder has no bytes to read and opening a pipe for reading would block until something
// writes to it. A missing file gives an empty string.
std::string Contents(const fs::path& path) {
    if (fs::is_directory(path))
        return "a folder";
    if (fs::is_fifo(path))
        return "a pipe";
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Counts occurrences, not lines. The search resumes one character after each hit, so overlapping
// hits count too: "aa" is found twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The game's view of a run: its exit status, the store lines it printed and what it read.
struct GameRun {
    // Both -1 values mean that nothing was learned. No row expects -1 for inverted, so a run that
    // leaves no trace frames fails its row instead of passing as a default.
    int status = -1;
    std::string output;
    int storeLines = 0;
    int inverted = -1; // "InvertedControls" as the craft read it
};

// Runs the game as a separate process on the given data folder and gathers its view from two
// sources: the printed output for the reports, the trace for the setting. The trace goes to
// another folder so that a read-only data folder does not stop it.
GameRun RunGameScene(const fs::path& data, const fs::path& traceFolder, const std::string& asUser = "") {
    std::string trace = (traceFolder / "trace.jsonl").string();
    RunResult run =
        RunGame("--headless --scene 2 --frames 20 --seed 3 --data-dir " + data.string() + " --trace " + trace,
                asUser);
    // Reports under either prefix add up, so one fault announced by both the store and the game
    // services counts as 2 and fails the row.
    GameRun game{run.exitStatus, run.output,
                 CountOf(run.output, "store:") + CountOf(run.output, "game services:")};
    auto frames = ReadTrace(trace);
    // The last frame is used, when the scene has had its 20 frames to take up the setting.
    if (!frames.empty())
        game.inverted = frames.back()["state"]["InvertedControls"].get<int>();
    return game;
}

// Root ignores file modes: the read-only rows run the game as nobody.
std::string AsUnprivileged() {
    // The result is a command prefix for RunGame. Without root it is empty, and the game runs as
    // the current user.
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

struct Fault {
    const char* name;
    std::function<void(const fs::path& folder)> make;
    bool reported;     // one line says what is wrong
    int inverted;      // what the game could read
    // False only skips the comparison; it does not demand that the file changed.
    bool fileKept;     // the file is left byte for byte as it was
    bool unprivileged; // run as a user the file modes bind
};
} // namespace

// Each row makes its fault in a fresh folder, then one run of the game is held against the row's
// expectations. A new fault needs only a new row.
TEST(StoreFaults, TheGameStartsSaysOneLineKeepsTheFileAndLosesNothingItCouldRead) {
    auto file = [](const fs::path& folder) { return folder / Store::FileName; };
    const Fault faults[] = {
        {"not a database",
         [&](const fs::path& f) { std::ofstream(file(f)) << "these are the user's notes, not a store\n"; },
         true, 0, true, false},
        {"empty", [&](const fs::path& f) { std::ofstream{file(f)}; }, false, 0, false, false},
        {"damaged settings page",
         [&](const fs::path& f) {
             WriteGoodStore(f);
             auto settings = RootPages(file(f), "settings");
             // Only the table's own root page is hit; pages of its indexes stay whole.
             Damage(file(f), [&](int page) { return page == settings.front(); });
         },
         true, 0, true, false},
        {"damaged leaderboard pages",
         [&](const fs::path& f) {
             WriteGoodStore(f);
             auto settings = RootPages(file(f), "settings");
             // Spares the settings pages and everything up to one page past the highest of them.
             // With settings on pages 2 and 3, damage would start at page 5, so the setting must
             // still be read as 1.
             Damage(file(f), [&](int page) {
                 return std::find(settings.begin(), settings.end(), page) == settings.end() &&
                        page > *std::max_element(settings.begin(), settings.end()) + 1;
             });
         },
         true, StoredInverted, true, false},
        {"truncated",
         [&](const fs::path& f) {
             WriteGoodStore(f);
             fs::resize_file(file(f), fs::file_size(file(f)) / 2);
         },
         true, 0, true, false}, // a file shorter than its header says is unreadable as a whole
        {"a folder in its place", [&](const fs::path& f) { fs::create_directories(file(f)); }, true, 0, true,
         false},
        {"read-only file",
         [&](const fs::path& f) {
             WriteGoodStore(f);
             // The folder is open to everyone, so the mode of the file is the only thing that
             // prevents writing.
             fs::permissions(f, fs::perms::all);
             fs::permissions(file(f), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         true, StoredInverted, true, true},
        {"read-only folder",
         [&](const fs::path& f) {
             WriteGoodStore(f);
             // Mode 0755 lets the user nobody enter and read the folder but not create files in
             // it.
             fs::permissions(f, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
         },
         true, StoredInverted, true, true},
        {"read-only folder, writable file",
         [&](const fs::path& f) {
             WriteGoodStore(f);
             fs::permissions(f, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
             // The mode becomes 0666, all permissions less the three execute bits. The file itself
             // could be written, but SQLite also needs to create its journal beside it, which the
             // folder refuses.
             fs::permissions(file(f), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                         fs::perms::others_exec));
         },
         true, StoredInverted, true, true},
        {"a pipe in its place", [&](const fs::path& f) { ASSERT_EQ(mkfifo(file(f).c_str(), 0600), 0); }, true,
         0, false, false},
        {"a NULL key",
         [&](const fs::path& f) {
             WriteGoodStore(f);
             // Sql expects the insert to succeed, so the table has to accept a NULL key. The odd
             // row must neither be reported nor hide the setting next to it.
             Sql(file(f), "INSERT INTO settings (key, value) VALUES (NULL, 7)");
         },
         false, StoredInverted, false, false},
        {"a 64-bit value",
         [&](const fs::path& f) {
             WriteGoodStore(f);
             // 4294967297 is 2^32 + 1. Cut to 32 bits it would read as 1, the same as the good
             // value; the expected 2147483647 shows that it is limited to the largest int instead.
             Sql(file(f), "UPDATE settings SET value = 4294967297 WHERE key = 'InvertedControls'");
         },
         true, 2147483647, true, false},
        {"a value that is no number",
         [&](const fs::path& f) {
             // No good store is written first: this creates the file. The value column has no
             // type, so the text stays text.
             Sql(file(f), "CREATE TABLE settings (key TEXT PRIMARY KEY, value);"
                          "INSERT INTO settings VALUES ('InvertedControls', 'yes')");
         },
         true, 0, false, false},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        TempFolder folder("fault");
        fs::path data = folder.Path() / "data", traces = folder.Path() / "traces";
        fs::create_directories(data);
        fs::create_directories(traces);
        // The game may run as another user, who must be able to reach this folder through its
        // parent and write the trace there.
        fs::permissions(traces, fs::perms::all);
        fs::permissions(folder.Path(), fs::perms::all);
        fault.make(data);
        // Taken after the fault is made and before the game starts, so a difference can only come
        // from the run.
        std::string before = Contents(file(data));

        GameRun run = RunGameScene(data, traces, fault.unprivileged ? AsUnprivileged() : "");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.storeLines, fault.reported ? 1 : 0) << run.output;
        EXPECT_EQ(run.inverted, fault.inverted) << run.output;
        if (fault.fileKept) {
            EXPECT_EQ(Contents(file(data)), before) << "the file was changed";
        }
        // Undoes the mode a row gave the folder before the temporary folder goes out of scope.
        fs::permissions(data, fs::perms::all);
    }
}

TEST(StoreFaults, AFullDiskIsReportedOnceAndTheStoredValuesStay) {
    TempFolder folder("full");
    fs::path disk = folder.Path() / "disk";
    fs::create_directories(disk);
    // Mounting needs privileges, so the test is skipped where they are lacking.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    // Destruction runs in reverse order: the stores declared below close first, then the disk is
    // unmounted, then the temporary folder goes. A file still open on the disk would make umount
    // fail as busy.
    struct Unmount {
        fs::path at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{disk};
    fs::path data = disk / "data";
    // Ten scores keep the store small enough for the 512 KB disk.
    WriteGoodStore(data, 10);
    {
        // This store opens while there is still room; the disk fills up only afterwards, under an
        // open store.
        Log log;
        log.SetEcho(false);
        Store store;
        ASSERT_TRUE(store.Open(data, log));
        {
            std::ofstream filler(disk / "filler", std::ios::binary);
            const std::string block(4096, '\0');
            // Flushing each block makes a full disk show in the stream's state at once, and the
            // next write then ends the loop.
            while (filler.write(block.data(), block.size()))
                filler.flush();
        }
        store.SetInt("BestScore", 900);
        store.SetInt("SelectedMode", 2);
        // Flushed before the log is read, so that both failed writes have had their turn. Two
        // values fail, yet one line is expected, naming the first.
        store.Flush(std::chrono::seconds(10));
        EXPECT_EQ(log.All().size(), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "store: cannot write \"BestScore\""));
        EXPECT_EQ(store.GetInt("BestScore"), 900) << "the run goes on with what it wrote";
        EXPECT_EQ(store.GetInt("InvertedControls"), StoredInverted);
    }
    // Frees the space again, so the reopened store shows what really reached the disk: 500 from
    // WriteGoodStore, not the 900 held in memory.
    fs::remove(disk / "filler");
    Log log;
    Store store;
    ASSERT_TRUE(store.Open(data, log));
    EXPECT_EQ(store.GetInt("BestScore"), 500);
    EXPECT_EQ(store.GetInt("InvertedControls"), StoredInverted);
}
