/*
 * Runs the game headless as a separate process to record replay files, then plays them back in
 * further processes and compares the results. Record makes a file, Play runs it and reads the
 * score line from the output, and ExpectReproduced checks that line against the result stored in
 * the file itself. The tests tell outcomes apart by exit status: 0 for a replay that plays as
 * recorded, 1 for one that plays differently, 2 for a file or a set of options refused outright.
 */
#include "app/Replay.h"
#include "support/ReplayForgery.h"
#include "support/Run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace {
// What glibc's double functions pick on a processor without FMA and AVX2.
const std::string WithoutFmaAndAvx2 = "GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA,-AVX2_Usable,-FMA_Usable,-AVX2";

// Plays a run that saves its first finished game's replay into the folder; the replay's path.
std::string Record(const TempFolder& folder, const std::string& name, const std::string& arguments) {
    // The recording and its data folder share the name, one with ".rpl" and one without, so two
    // recordings in one folder need different names.
    std::string file = folder.File(name + ".rpl");
    RunResult run =
        RunGame(arguments + " --headless --save-replay " + file + " --data-dir " + folder.File(name));
    // A failed run is reported but the path is still returned, since a fatal assertion cannot be
    // used in a function that returns a value.
    EXPECT_EQ(run.exitStatus, 0) << arguments << "\n" << run.output;
    return file;
}

// The -1 in score and gates remains when the output held no score line, so it cannot pass for a
// real result of 0.
struct Played {
    int status = -1;
    int score = -1;
    int gates = -1;
    std::string output;
};

// Leaves the exit status unchecked, because the forgery test expects a failing one.
Played Play(const std::string& file, const std::string& extra = "", const std::string& environment = "") {
    RunResult run = RunGame("--headless --replay " + file + " " + extra, environment);
    Played played{run.exitStatus, -1, -1, run.output};
    std::smatch line;
    // A line "score 120, 14 gates, game time 33.5 s" gives 120 and 14; the time is matched but not
    // kept.
    if (std::regex_search(run.output, line, std::regex(R"(score (\d+), (\d+) gates, game time [0-9.]+ s)"))) {
        played.score = std::stoi(line[1]);
        played.gates = std::stoi(line[2]);
    }
    return played;
}

void ExpectReproduced(const std::string& file, const std::string& environment = "") {
    Played played = Play(file, "", environment);
    EXPECT_EQ(played.status, 0) << file << " " << environment << "\n" << played.output;
    std::string error;
    auto replay = Replay::Load(file, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(played.score, replay->result.score) << played.output;
    EXPECT_EQ(played.gates, replay->result.gates) << played.output;
}

void ExpectSeedsReproduced(int first, int last) {
    // The first seed is part of the folder's name, so the halves running side by side do not write
    // over each other's files.
    TempFolder folder("replay-seeds-" + std::to_string(first));
    for (int seed = first; seed <= last; ++seed) {
        // From the splash, through the title, to the bot's short game and its game over.
        std::string file = Record(folder, "seed" + std::to_string(seed),
                                  "--autoplay --short-games --seconds 120 --seed " + std::to_string(seed));
        ExpectReproduced(file);
    }
}
} // namespace

// Two halves, so that they run side by side.
TEST(Replays, TheGamesOfManySeedsPlayAgainToTheSameResultFirstHalf) {
    ExpectSeedsReproduced(1, 15);
}

TEST(Replays, TheGamesOfManySeedsPlayAgainToTheSameResultSecondHalf) {
    ExpectSeedsReproduced(16, 30);
}

TEST(Replays, APlayedBackGameWritesTheSameTraceFrameForFrame) {
    TempFolder folder("replay-trace");
    std::string file = Record(folder, "game",
                              "--scene 2 --seed 9 --autoplay --short-games --seconds 60 --trace " +
                                  folder.File("played.jsonl"));
    ASSERT_EQ(Play(file, "--trace " + folder.File("again.jsonl")).status, 0);
    std::vector<std::string> played = ReadLines(folder.File("played.jsonl"));
    std::vector<std::string> again = ReadLines(folder.File("again.jsonl"));
    ASSERT_GT(again.size(), 600u);
    // Also keeps played[frame] in range below, as the loop runs over the shorter trace.
    ASSERT_LT(again.size(), played.size()) << "the replay ends at its game over";
    for (size_t frame = 0; frame < again.size(); ++frame)
        ASSERT_EQ(again[frame], played[frame]) << "frame " << frame;
    EXPECT_NE(again.back().find("\"GameOver\":true"), std::string::npos);
}

TEST(Replays, AGameWithPausesAndALostFocusPlaysAgain) {
    TempFolder folder("replay-pause");
    // The unnamed stream is closed at the end of this statement, so the script is fully on disk
    // before the game starts.
    std::ofstream(folder.File("pauses.txt")) << "5 key down escape\n5.1 key up escape\n"
                                                "6.5 key down escape\n6.6 key up escape\n"
                                                "8 focus lost\n"
                                                "9.5 key down escape\n9.6 key up escape\n";
    std::string file = Record(folder, "game",
                              "--scene 2 --seed 11 --autoplay --short-games --seconds 90 --input " +
                                  folder.File("pauses.txt") + " --trace " + folder.File("played.jsonl"));
    int paused = 0;
    for (const std::string& frame : ReadLines(folder.File("played.jsonl")))
        paused += frame.find("\"paused\":true") != std::string::npos;
    // Each pause lasts 1.5 s of script time, from 5 to 6.5 and from 8 to 9.5. At 60 frames a
    // second that is about 180 frames, while one pause alone would give about 90 and fail.
    EXPECT_GT(paused, 100) << "the script paused the game twice";
    ExpectReproduced(file);
}

TEST(Replays, ALongGameAcrossLevelUpsAndBothLifeCountsPlaysAgain) {
    TempFolder folder("replay-long");
    std::string file = Record(folder, "game", "--scene 2 --seed 3 --autoplay --seconds 300");
    Played played = Play(file);
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_GT(played.gates, 100) << "past the last level-up";
}

TEST(Replays, AGameRecordedHereVerifiesWithoutFmaAndAvx2AndBack) {
    TempFolder folder("replay-hwcaps");
    ExpectReproduced(Record(folder, "native", "--scene 2 --seed 5 --autoplay --seconds 300"),
                     WithoutFmaAndAvx2);
    std::string file = folder.File("plain.rpl");
    // Spelled out because Record takes no environment; here the recording is made with the
    // processor features masked and the playback runs without the mask.
    RunResult run =
        RunGame("--headless --scene 2 --seed 6 --autoplay --short-games --seconds 60 --save-replay " + file +
                    " --data-dir " + folder.File("plain"),
                WithoutFmaAndAvx2);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    ExpectReproduced(file);
}

TEST(Replays, TheRecordedGamesKeptWithTheTestsStillPlayAlike) {
    // A change that alters a seeded game's result must raise the simulation's version and record
    // these again (scripts/record-test-replays).
    int count = 0;
    // Takes every entry of the folder, so a file there that is not a replay fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(KELPIRA_TEST_REPLAYS)) {
        ExpectReproduced(entry.path().string());
        ExpectReproduced(entry.path().string(), WithoutFmaAndAvx2);
        ++count;
    }
    // Without a minimum, an empty folder would pass with nothing played.
    EXPECT_GE(count, 3);
}

TEST(Replays, AForgedReplayIsPlayedAndRefused) {
    TempFolder folder("replay-forged");
    std::string file = Record(folder, "game", "--scene 2 --seed 12 --autoplay --short-games --seconds 60");
    std::string error;
    const auto replay = Replay::Load(file, error);
    ASSERT_TRUE(replay) << error;
    ASSERT_GT(replay->events.size(), 4u);
    for (const ForgedReplay& forged : ForgeriesOf(*replay)) {
        ASSERT_TRUE(forged.replay.Save(folder.File("forged.rpl"), error)) << error;
        Played played = Play(folder.File("forged.rpl"));
        // Status 1 rather than 2 shows that the forged file was accepted as a replay and failed
        // only by its outcome.
        EXPECT_EQ(played.status, 1) << forged.what << "\n" << played.output;
        EXPECT_NE(played.output.find("did not play as recorded"), std::string::npos) << forged.what;
    }
}

TEST(Replays, AFileThatIsNoReplayOfThisBuildIsRefusedWithALine) {
    TempFolder folder("replay-bad");
    std::ofstream(folder.File("script.txt")) << "0.5 key down left\n";
    Replay foreign;
    foreign.build = "web-1";
    foreign.screen = {1280, 720};
    foreign.AddStep(1.0 / 60);
    std::string error;
    // Saving a replay under another build's name succeeds; the refusal comes when it is played.
    ASSERT_TRUE(foreign.Save(folder.File("web.rpl"), error));
    struct Case {
        std::string file;
        std::string says;
    };
    // "/dev/zero" never ends, so that case finishes only if reading stops at the size limit.
    const Case cases[] = {
        {folder.File("missing.rpl"), "cannot read"},
        {folder.Path().string(), "is a folder"},
        {folder.File("script.txt"), "not a replay"},
        {"/dev/zero", "longer than 16 MiB"},
        {folder.File("web.rpl"), "a replay of build \"web-1\""},
    };
    for (const Case& c : cases) {
        RunResult run = RunGame("--headless --replay " + c.file + " --data-dir " + folder.File("data"));
        EXPECT_EQ(run.exitStatus, 2) << c.file << "\n" << run.output;
        EXPECT_NE(run.output.find("kelpira: --replay "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.file), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // A refused file must leave no data folder behind. The cases share one path, so a folder
        // made by one case fails the later ones too.
        EXPECT_FALSE(std::filesystem::exists(folder.File("data")));
    }
    RunResult both = RunGame("--headless --autoplay --replay " + folder.File("web.rpl"));
    EXPECT_EQ(both.exitStatus, 2);
    // This file would be refused for its build as well, also with status 2, so only the message
    // proves that the clash of options was reported.
    EXPECT_NE(both.output.find("--replay plays its own game"), std::string::npos) << both.output;
}
