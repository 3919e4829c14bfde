#include "engine/FrameGovernor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {
// Frames right after a change pay for new render targets; they say nothing of the new level.
constexpr size_t SettlingFrames = 2;
// Some of a frame's cost does not shrink with the scene (the GUI, the copy to the screen): counted
// when stepping down, so a step down goes far enough; left out when stepping up, so a step up is
// never taken on hope.
constexpr double FixedShareDown = 0.25;
// The least share of the work a step down must save to be kept.
constexpr double PaidShare = 0.9;

// The renderer's cost grows with the samples it shades: a pixel at 4x costs about four at 1x.
double Weight(const SceneQuality& quality) {
    return quality.samples * quality.scale * quality.scale;
}
} // namespace

// Work is the drawing's own time, however long; an interval also spans a hidden page or a pause
// that draws a few frames a second.
FrameGovernor::FrameGovernor(Measure measure, double budgetSeconds)
    : judge(measure == Measure::Work ? Judge{0.9, 0.9, 0.75, true, 1e9} : Judge{0.5, 1.2, 0.75, false, 0.25}),
      budget(budgetSeconds) {}

void FrameGovernor::SetMode(SmoothEdgesMode value) {
    mode = value;
    level = 0;
    floor = Levels.size() - 1;
    costBeforeStepDown = 0;
    counted = 0;
    onTrial = false;
    probeWait = FirstProbeWait;
}

SceneQuality FrameGovernor::Quality() const {
    if (mode == SmoothEdgesMode::Off)
        return {1, 1.0f};
    return mode == SmoothEdgesMode::On ? Levels.front() : Levels[level];
}

bool FrameGovernor::Observe(double now, double frameSeconds) {
    if (mode != SmoothEdgesMode::Auto || frameSeconds > judge.longest)
        return false;
    if (counted++ < SettlingFrames)
        return false;
    size_t frames = counted - SettlingFrames;
    costs[frames - 1] = frameSeconds;
    if (frames == EarlyFrames)
        return Decide(now, Cost(EarlyFrames), false);
    if (frames < WindowFrames)
        return false;
    counted = SettlingFrames; // windows follow each other without settling again
    return Decide(now, Cost(WindowFrames), true);
}

// The window's representative frame; the frames' order is not kept.
double FrameGovernor::Cost(size_t frames) {
    auto end = costs.begin() + static_cast<long>(frames);
    auto at =
        costs.begin() + static_cast<long>(std::lround(judge.percentile * static_cast<double>(frames - 1)));
    std::nth_element(costs.begin(), at, end);
    return *at;
}

// An early window only ever brings quality down.
bool FrameGovernor::Decide(double now, double cost, bool wholeWindow) {
    if (now - lastChange < MinSecondsApart)
        return false;
    if (TakeBackUnpaidStep(now, cost))
        return true;
    if (cost > judge.lowerAbove * budget) {
        if (level >= floor)
            return false;
        if (onTrial)
            probeWait = std::min(probeWait * 2, LongestProbeWait);
        StepTo(FittingLevelBelow(cost), now, cost, "frames over budget");
        return true;
    }
    if (!wholeWindow)
        return false;
    if (onTrial && now - lastChange >= TrialSeconds) {
        onTrial = false;
        probeWait = FirstProbeWait;
    }
    if (level == 0)
        return false;
    if (judge.predicts && Predicted(cost, level - 1, 0) < judge.fitsBelow * budget) {
        StepTo(level - 1, now, cost, "headroom");
        return true;
    }
    if (!judge.predicts && !onTrial && now - lastChange >= probeWait) {
        StepTo(level - 1, now, cost, "trying a step up");
        return true;
    }
    return false;
}

double FrameGovernor::Predicted(double cost, size_t at, double fixedShare) const {
    return cost * (fixedShare + (1 - fixedShare) * Weight(Levels[at]) / Weight(Levels[level]));
}

// Only work can tell whether a step paid; the first window after a step down judges it.
bool FrameGovernor::TakeBackUnpaidStep(double now, double cost) {
    double before = std::exchange(costBeforeStepDown, 0);
    if (before == 0 || cost < PaidShare * before)
        return false;
    size_t above = steppedFrom;
    StepTo(above, now, cost, "the smaller 3D scene did not save work");
    floor = above;
    return true;
}

// The first level below the current one whose frames should fit, or the lowest; without a
// prediction, or from four samples (dropped before any pixel), the next.
size_t FrameGovernor::FittingLevelBelow(double cost) const {
    size_t next = level + 1;
    while (judge.predicts && level > 0 && next < floor &&
           Predicted(cost, next, FixedShareDown) >= judge.fitsBelow * budget)
        ++next;
    return next;
}

void FrameGovernor::StepTo(size_t next, double now, double cost, const char* why) {
    onTrial = next < level;
    if (onTrial)
        floor = Levels.size() - 1;
    // A step to a smaller scene is judged by the work it saves; dropping samples always saves.
    costBeforeStepDown = judge.predicts && next > level && level > 0 ? cost : 0;
    steppedFrom = level;
    level = next;
    lastChange = now;
    counted = 0;
    const SceneQuality& quality = Levels[level];
    std::snprintf(reason.data(), reason.size(),
                  "frame governor: 3D scene at %d sample%s a pixel and %d%% resolution (%s: %.1f ms against "
                  "a %.1f ms budget)",
                  quality.samples, quality.samples == 1 ? "" : "s",
                  static_cast<int>(std::lround(quality.scale * 100)), why, cost * 1000, budget * 1000);
}
