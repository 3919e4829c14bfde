/*
 * Starts the game through RunGame with chosen arguments and judges it from outside, by exit
 * status, printed text and the files it leaves. The cases pin three statuses: 0 for a run that did
 * its work, 2 for arguments refused before a store exists, 1 for a command that was accepted but
 * failed afterwards. One test also edits the store between two runs, so its order matters: the
 * first run makes the tables, the edit plants hostile text, the second run has to print it.
 */
#include "support/Run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {
// Counts newline characters, so a last line without one is not counted and empty text gives 0.
int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
} // namespace

TEST(CommandLine, ExitStatusAndOneClearLine) {
    TempFolder folder("cli");
    std::ofstream(folder.File("bad.txt")) << "0.5 key down left\n1.0 key sideways left\n";
    // Opening a pipe that has no partner at the other end normally blocks, so a game that opened
    // this one before checking its type would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);
    // Spelled out here because several cases aim --trace, --capture or --demo at the store or its
    // -wal and -shm companions. One reaches it through "data/../data", which a plain comparison of
    // the path strings would miss.
    const std::string store = folder.File("data") + "/kelpira.sqlite3";
    struct Case {
        std::string arguments;
        int status;
        // A fragment looked for anywhere in the output, so the wording around it may change
        // freely.
        std::string says;
    };
    const Case cases[] = {
        {"--help", 0, "usage: kelpira"},
        {"--version", 0, "kelpira "},
        {"--bogus", 2, "unknown argument \"--bogus\""},
        {"--headless --size 12x", 2, "--size expects WIDTHxHEIGHT"},
        {"--headless --seconds 1 --frames 3", 2, "exclude each other"},
        {"--headless --scene 9 --frames 2", 2, "no such scene"},
        {"--headless --input " + folder.File("bad.txt"), 2, "line 2"},
        {"--headless --input " + folder.File("missing.txt"), 2, "cannot read"},
        {"--headless --capture x.png", 2, "has no pixels"},
        {"--headless --seconds nan", 2, "--seconds expects a finite number"},
        {"--headless --seconds inf", 2, "--seconds expects a finite number"},
        {"--headless --size 16384x16384", 2, "each side 1 to 8192"},
        {"--headless --input " + folder.Path().string(), 2, "is a folder, not a script"},
        {"--headless --input /dev/zero", 2, "/dev/zero is no regular file"},
        {"--headless --input " + folder.File("pipe"), 2, "pipe is no regular file"},
        {"--headless --frames 2 --trace " + folder.File("pipe"), 2, "pipe is no regular file"},
        {"--headless --seed 1 --seed 2", 2, "--seed is given twice"},
        {"--headless --trace a --trace b", 2, "--trace is given twice"},
        {"--headless --frames 2 --data-dir " + folder.File("other"), 2, "--data-dir is given twice"},
        {"--headless --seconds 0x10", 2, "--seconds expects a finite number of seconds, got \"0x10\""},
        {"--headless --seconds 1e1", 2, "--seconds expects a finite number"},
        {"--headless --seconds +1", 2, "--seconds expects a finite number"},
        {"--headless --frames 2 --trace " + store, 2, "is the store's own file"},
        {"--headless --frames 2 --trace " + folder.File("data/../data/kelpira.sqlite3-wal"), 2,
         "is the store's own file"},
        {"--frames 2 --capture " + store + "-shm", 2, "is the store's own file"},
        {"--demo " + folder.File("data/kelpira.sqlite3"), 2, "--demo: " + store},
        {"--headless --frames 2 --trace " + folder.File("none/t.jsonl"), 2, "--trace: cannot write"},
        {"--headless --frames 2 --trace " + folder.Path().string(), 2, "is a folder"},
        // Found before the window opens, not after the run.
        {"--frames 2 --capture " + folder.File("none/x.png"), 2, "--capture: cannot write"},
        {"--headless --seconds 1 --trace /dev/full", 1, "cannot write the trace file /dev/full"},
        {"--headless --demo pictures", 2, "--demo needs a window"},
        {"--headless --short-games", 2, "--short-games is for the bot's games: it needs --autoplay"},
        {"--demo " + folder.File("bad.txt") + "/pictures", 2, "cannot make the folder"},
        {"--headless --scores-url ftp://host", 2, "--scores-url expects an http:// or https:// address"},
    };
    for (const Case& c : cases) {
        // The loop adds --data-dir to every case. That is why the "given twice" case for this
        // option names it only once, and why no case can touch a store outside the temporary
        // folder.
        RunResult run = RunGame(c.arguments + " --data-dir " + folder.File("data"));
        EXPECT_EQ(run.exitStatus, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
        // Status 2 promises that nothing was begun: the usage is printed and not even the data
        // folder is there. The /dev/full case ends with 1 instead, since its argument is accepted
        // and only the writing fails.
        if (c.status == 2) {
            EXPECT_NE(run.output.find("usage:"), std::string::npos) << "bad arguments come with the usage";
            EXPECT_FALSE(std::filesystem::exists(folder.File("data"))) << c.arguments << ": a store was made";
        }
        // The cases share one data folder. Without this, a folder left by a run that got past its
        // arguments would fail the existence check of the next refused case. Removing a folder
        // that is not there is no error.
        std::filesystem::remove_all(folder.File("data"));
    }
}

TEST(CommandLine, TextFromTheStoreCannotForgeALineOrMoveTheTerminal) {
    TempFolder folder("forged");
    // Run only to have the game create its tables and the local player's row, which the SQL below
    // copies and changes.
    RunResult first = RunGame("--headless --frames 2 --data-dir " + folder.File("data"));
    ASSERT_EQ(first.exitStatus, 0) << first.output;
    sqlite3* db = nullptr;
    // sqlite3_open would create a missing file and still succeed, so it is the statements below,
    // which need the tables, that prove the first run left a store here.
    ASSERT_EQ(sqlite3_open(folder.File("data/kelpira.sqlite3").c_str(), &db), SQLITE_OK);
    // The planted name is an x, a line feed, a false error line, an escape character with a
    // clear-screen sequence, and a lone FF byte, which is never valid UTF-8. Both tables get the
    // same name, so the score still belongs to the local player.
    ASSERT_EQ(
        sqlite3_exec(
            db,
            "INSERT INTO leaderboard_scores SELECT 'CgkI8KelpiraHighSc', user_id, 5, 0 FROM local_player;"
            "UPDATE leaderboard_scores SET user_id = 'x' || char(10) || 'kelpira: error: forged' || "
            "char(27) || '[2J' || CAST(X'FF' AS TEXT);"
            "UPDATE local_player SET user_id = (SELECT user_id FROM leaderboard_scores)",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before the next run, so that this connection holds no lock on the file when the game
    // opens it.
    sqlite3_close(db);

    // The sign-in's info line carries the name: shown on the terminal with --verbose.
    RunResult run = RunGame("--headless --verbose --frames 3 --data-dir " + folder.File("data") +
                            " --trace " + folder.File("trace.jsonl"));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output.find("\nkelpira: error: forged"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("x\\x0akelpira: error: forged\\x1b[2J"), std::string::npos) << run.output;
    // Every trace line is valid UTF-8 (the parser throws on anything else), the stray byte replaced.
    std::vector<nlohmann::json> frames = ReadTrace(folder.File("trace.jsonl"));
    ASSERT_FALSE(frames.empty());
    // Searches the raw file, since parsing would turn the escapes back into the characters they
    // stand for.
    EXPECT_NE(ReadFile(folder.File("trace.jsonl")).find("forged\\u001b[2J\\ufffd"), std::string::npos);
}

TEST(CommandLine, WithoutADisplayTheWindowedGameSaysSoAndStops) {
    TempFolder folder("nodisplay");
    // SDL_VIDEODRIVER goes along with the two display variables, because a driver forced there,
    // such as a dummy one, could let the window open without any display.
    RunResult run = RunGame("--frames 5 --data-dir " + folder.File("data"),
                            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
    EXPECT_EQ(CountLines(run.output), 1) << run.output;
}

TEST(CommandLine, BenchmarkPrintsOneFrameSummaryAtExit) {
    TempFolder folder("benchmark");
    RunResult run = RunGame("--headless --scene 2 --seed 2 --autoplay --frames 120 --benchmark --data-dir " +
                            folder.File("data"));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    // Only the labels are checked, since the timings differ from machine to machine; the frame
    // count is fixed by --frames 120.
    for (const char* figure : {"benchmark: 120 frames", "frame median", "p99", "max", "draw calls",
                               "heap allocations a frame", "main-thread CPU", "start to first frame"})
        EXPECT_NE(run.output.find(figure), std::string::npos) << figure << " in " << run.output;
}
