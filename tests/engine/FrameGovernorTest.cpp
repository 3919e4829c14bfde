#include "engine/FrameGovernor.h"

#include <gtest/gtest.h>

#include <functional>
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
        Frames(
            seconds, [cost](SceneQuality) { return cost; }, interval);
    }
    void Frames(double seconds, const std::function<double(SceneQuality)>& cost, double interval = 0) {
        for (double end = now + seconds; now < end;) {
            double frame = cost(Quality());
            now += interval > 0 ? interval : frame;
            if (governor.Observe(now, frame))
                changes.push_back(now);
        }
    }
    SceneQuality Quality() const { return governor.Quality(); }
};

// A frame's work as a renderer spends it: a fixed part, the scene's samples, and a pass that
// scales a smaller scene up to the screen.
struct Drawing {
    double fixed, perSample, scaleUp = 0;
    double operator()(SceneQuality quality) const {
        return fixed + perSample * quality.samples * quality.scale * quality.scale +
               (quality.scale < 1 ? scaleUp : 0);
    }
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
        Drawing drawing;
        SceneQuality expected;
    } cases[] = {{{0.004, 0.004}, {1, 1.0f}}, {{0.003, 0.020}, {1, 0.6f}}};
    for (const Case& c : cases) {
        GovernedRun run(FrameGovernor::Measure::Work);
        run.Frames(4, c.drawing);
        EXPECT_EQ(run.Quality(), c.expected) << c.drawing.perSample;
        EXPECT_LT(c.drawing(run.Quality()), Budget);
        ASSERT_FALSE(run.changes.empty());
        EXPECT_LT(run.changes[0], 10.5 * c.drawing({4, 1.0f})) << "decided on the first few frames";
        EXPECT_EQ(run.changes.size(), c.expected.scale < 1 ? 2u : 1u) << c.drawing.perSample;
    }
}

// As on a software driver at a large size: scaling the scene up costs more than the smaller scene
// saves, so the cheapest frame is one sample at full resolution.
TEST(FrameGovernor, ASmallerSceneThatSavesNoWorkIsTakenBackAndNotTriedAgain) {
    GovernedRun run(FrameGovernor::Measure::Work);
    Drawing upscaleBound{0.006, 0.012, 0.012};
    run.Frames(30, upscaleBound);
    EXPECT_EQ(run.Quality(), (SceneQuality{1, 1.0f}));
    EXPECT_EQ(run.changes.size(), 3u) << "four samples dropped, a smaller scene tried and taken back";
    EXPECT_STREQ(run.governor.Reason(),
                 "frame governor: 3D scene at 1 sample a pixel and 100% resolution (the smaller 3D scene "
                 "did not save work: 23.9 ms against a 16.7 ms budget)");
}

TEST(FrameGovernor, HeadroomRaisesQualityStepByStepBackToFull) {
    GovernedRun run(FrameGovernor::Measure::Work);
    run.Frames(4, Drawing{0.002, 0.030});
    ASSERT_EQ(run.Quality().scale, 0.5f);
    size_t lowered = run.changes.size();
    run.Frames(30, 0.002);
    EXPECT_EQ(run.Quality(), Full);
    EXPECT_EQ(run.changes.size() - lowered, FrameGovernor::Levels.size() - 1) << "one level a step";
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
