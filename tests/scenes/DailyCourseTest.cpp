/*
 * Flies bot games on given days and compares what they leave behind: the trace, line by line, and
 * the replay with its seed, score and digest. FlyDay makes one such run and loads its files; the
 * tests then set two runs of one day against a run of the next, play a replay back, and try days
 * that must be refused.
 */
#include "app/Replay.h"
#include "engine/UtcDate.h"
#include "support/Run.h"

#include <gtest/gtest.h>

namespace {
// A bot's short daily game of the day from the game scene, with its trace and its replay.
struct DailyRun {
    // Kept as unparsed lines, so comparing two runs is exact to the character.
    std::vector<std::string> trace;
    std::optional<Replay> replay;
};

// The name keys the trace, the replay and the data folder, so runs in one TempFolder share no
// store and an earlier game cannot influence a later one.
DailyRun FlyDay(const TempFolder& folder, const std::string& day, const std::string& name) {
    RunResult run =
        RunGame("--headless --scene 2 --daily " + day + " --autoplay --short-games --seconds 90 --trace " +
                folder.File(name + ".jsonl") + " --save-replay " + folder.File(name + ".rpl") +
                " --data-dir " + folder.File(name));
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and do
    // not compile in a function that returns one. A failed load therefore comes back as an empty
    // replay, which the caller must check before using it.
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    DailyRun flown{ReadLines(folder.File(name + ".jsonl")), {}};
    std::string error;
    flown.replay = Replay::Load(folder.File(name + ".rpl"), error);
    EXPECT_TRUE(flown.replay) << error;
    return flown;
}
} // namespace

TEST(DailyCourse, RunsOfOneDayFlyTheSameGatesAndAnotherDayOthers) {
    TempFolder folder("daily-course");
    DailyRun first = FlyDay(folder, "2024-12-31", "first");
    DailyRun again = FlyDay(folder, "2024-12-31", "again");
    DailyRun nextDay = FlyDay(folder, "2025-01-01", "next");
    // Two empty traces would compare equal and prove nothing.
    ASSERT_FALSE(first.trace.empty());
    EXPECT_EQ(first.trace, again.trace);
    EXPECT_NE(first.trace, nextDay.trace);
    ASSERT_TRUE(first.replay && nextDay.replay);
    EXPECT_GT(first.replay->Frames(), 0u) << "the game ended within the run";

    // The replay names the day, and its game began at the day's seed.
    EXPECT_EQ(first.replay->daily, "2024-12-31");
    EXPECT_EQ(first.replay->random.seed, DailySeed(*UtcDate::Parse("2024-12-31")));
    EXPECT_EQ(first.replay->random.draws, 0u);
    EXPECT_EQ(nextDay.replay->daily, "2025-01-01");
    EXPECT_NE(first.replay->result.digest, nextDay.replay->result.digest);

    // Neither the day nor the scene is given, so the replay file alone has to lead to the same
    // score. The comma in the searched text ends the number: "score 12," is not found in "score
    // 123,".
    RunResult played = RunGame("--headless --replay " + folder.File("first.rpl"));
    EXPECT_EQ(played.exitStatus, 0) << played.output;
    EXPECT_NE(played.output.find("score " + std::to_string(first.replay->result.score) + ","),
              std::string::npos)
        << played.output;
}

TEST(DailyCourse, ADayTheCalendarHasNotIsABadArgument) {
    struct Case {
        const char* arguments;
        const char* says;
    };
    // 2023 is no leap year, so its 29 February has the right form but does not exist; the second
    // case has a real date in the wrong order.
    const Case cases[] = {
        {"--headless --daily 2023-02-29", "--daily expects a day as YYYY-MM-DD"},
        {"--headless --daily 25-12-2026", "--daily expects a day as YYYY-MM-DD"},
        {"--headless --replay x.rpl --daily 2024-01-01", "--replay plays its own game"},
    };
    for (const Case& c : cases) {
        RunResult run = RunGame(c.arguments);
        EXPECT_EQ(run.exitStatus, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    // Without a day, today's: the option does not swallow the next one.
    EXPECT_EQ(RunGame("--daily --headless --frames 3").exitStatus, 0);
}
