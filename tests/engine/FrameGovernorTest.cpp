#include "engine/FrameGovernor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr double Budget = 1.0 / 60;

// Feeds frames of one cost on a clock that advances by each frame's interval, and notes when the
// quality changed.
struct GovernedRun {
    FrameGovernor governor;
    double now = 0;
    std::vector<double> changes;

    explicit GovernedRun(FrameGovernor::Measure measure) : governor(measure, Budget) {}

    void Frames(double seconds, double cost, double interval = 0) {
        for (double end = now + seconds; now < end;) {
            now += interval > 0 ? interval : cost;
            if (governor.Observe(now, cost))
                changes.push_back(now);
        }
    }
    SceneQuality Quality() const { return governor.Quality(); }
};

constexpr SceneQuality Full{4, 1.0f};
} // namespace

TEST(FrameGovernor, FastFramesKeepFourSamplesAtFullResolution) {
    for (auto measure : {FrameGovernor::Measure::Work, FrameGovernor::Measure::Intervals}) {
        GovernedRun run(measure);
        run.Frames(120, 0.004, Budget);
        EXPECT_EQ(run.Quality(), Full);
        EXPECT_TRUE(run.changes.empty());
    }
}

TEST(FrameGovernor, SlowFramesDropSamplesFirstThenResolutionAtOnceAsFarAsTheyNeed) {
    struct Case {
        double cost;
        SceneQuality expected;
    } cases[] = {{0.020, {1, 1.0f}}, {0.045, {1, 0.5f}}};
    for (const Case& c : cases) {
        GovernedRun run(FrameGovernor::Measure::Work);
        run.Frames(12 * c.cost, c.cost);
        EXPECT_EQ(run.Quality(), c.expected) << c.cost;
        ASSERT_EQ(run.changes.size(), 1u) << c.cost;
        EXPECT_LT(run.changes[0], 10.5 * c.cost) << "decided on the first few frames";
    }
}

TEST(FrameGovernor, HeadroomRaisesQualityStepByStepBackToFull) {
    GovernedRun run(FrameGovernor::Measure::Work);
    run.Frames(1, 0.045);
    ASSERT_EQ(run.Quality().scale, 0.5f);
    run.Frames(30, 0.002);
    EXPECT_EQ(run.Quality(), Full);
    EXPECT_EQ(run.changes.size(), FrameGovernor::Levels.size());
}

TEST(FrameGovernor, FramesNearTheBudgetAtAReducedLevelStayThere) {
    GovernedRun run(FrameGovernor::Measure::Work);
    run.Frames(1, 0.020);
    ASSERT_EQ(run.Quality(), (SceneQuality{1, 1.0f}));
    // Four times the samples would not fit; work time shows it, so nothing is tried.
    run.Frames(200, 0.006);
    EXPECT_EQ(run.Quality(), (SceneQuality{1, 1.0f}));
    EXPECT_EQ(run.changes.size(), 1u);
}

TEST(FrameGovernor, ChangesAreNeverCloserThanTheSetTimeWhateverTheFrames) {
    GovernedRun run(FrameGovernor::Measure::Work);
    for (int i = 0; i < 40; ++i)
        run.Frames(0.25, i % 2 ? 0.002 : 0.080);
    ASSERT_GT(run.changes.size(), 5u);
    for (size_t i = 1; i < run.changes.size(); ++i)
        EXPECT_GE(run.changes[i] - run.changes[i - 1], FrameGovernor::MinSecondsApart) << i;
}

// A display's refresh hides headroom in the intervals: a step up is tried after a quiet while,
// and each try that fails doubles the wait before the next.
TEST(FrameGovernor, WithIntervalsOnlyAFailedTryUpWaitsTwiceAsLongBeforeTheNext) {
    GovernedRun run(FrameGovernor::Measure::Intervals);
    run.Frames(1, 0.033);
    ASSERT_EQ(run.Quality(), (SceneQuality{1, 1.0f}));
    double lowered = run.changes.back();
    std::vector<double> tries;
    while (run.now < lowered + 60) {
        // At four samples the frames miss the refresh; at one they make it.
        bool full = run.Quality() == Full;
        size_t before = run.changes.size();
        run.Frames(1.0 / 60, full ? 0.033 : Budget);
        if (run.changes.size() > before && run.Quality() == Full)
            tries.push_back(run.changes.back());
    }
    ASSERT_GE(tries.size(), 3u);
    EXPECT_NEAR(tries[0] - lowered, FrameGovernor::FirstProbeWait, 1);
    for (size_t i = 2; i < tries.size(); ++i)
        EXPECT_GT(tries[i] - tries[i - 1], 1.8 * (tries[i - 1] - tries[i - 2]) - 2) << i;
    EXPECT_EQ(run.Quality(), (SceneQuality{1, 1.0f}));
}

TEST(FrameGovernor, IntervalsOfAHiddenPageOrAnIdlePauseAreNotTakenForSlowDrawing) {
    GovernedRun run(FrameGovernor::Measure::Intervals);
    run.Frames(30, 0.3);
    EXPECT_EQ(run.Quality(), Full);
    EXPECT_TRUE(run.changes.empty());
}

TEST(FrameGovernor, OnAndOffHoldTheirSamplesAtFullResolutionHoweverSlowTheFrames) {
    struct Case {
        SmoothEdgesMode mode;
        SceneQuality held;
    } cases[] = {{SmoothEdgesMode::On, Full}, {SmoothEdgesMode::Off, {1, 1.0f}}};
    for (const Case& c : cases) {
        GovernedRun run(FrameGovernor::Measure::Work);
        run.Frames(2, 0.080); // lowered under Auto first
        run.governor.SetMode(c.mode);
        EXPECT_EQ(run.Quality(), c.held);
        run.Frames(10, 0.080);
        EXPECT_EQ(run.Quality(), c.held);
    }
}
