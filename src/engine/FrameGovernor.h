#pragma once
#include <array>
#include <cstddef>

// The player's choice for the 3D scene's edges: the governor's, or held smooth or plain.
enum class SmoothEdgesMode { Auto, On, Off };

// How the 3D scene is drawn: samples a pixel, and its resolution as a share of the screen's.
struct SceneQuality {
    int samples = 4;
    float scale = 1;
    bool operator==(const SceneQuality&) const = default;
};

// Trades the 3D scene's pixels for time. When frames miss their budget it first drops
// multisampling, then draws the scene into a smaller target, going down at once as far as the
// work it measured says; with headroom it steps back up. Steps are at least MinSecondsApart apart.
// Scaling a smaller scene up costs a pass over the screen of its own, which on a software driver
// can outweigh what the smaller scene saves: a step down that does not cut the measured work by
// a tenth is taken back, and no lower level is tried until quality next goes up.
// Where only intervals are measured, a missed refresh does not say by how much, so it steps down
// one level at a time, and headroom cannot be seen, so it tries a step up after a quiet while; a
// try that has to be taken back waits twice as long before the next, so the picture does not
// flicker between two levels. On and Off hold full resolution at four samples or one.
// Allocates nothing.
class FrameGovernor {
  public:
    static constexpr std::array<SceneQuality, 6> Levels{
        {{4, 1.0f}, {1, 1.0f}, {1, 0.85f}, {1, 0.7f}, {1, 0.6f}, {1, 0.5f}}};
    static constexpr double MinSecondsApart = 1.0;
    static constexpr double FirstProbeWait = 8.0;
    static constexpr double LongestProbeWait = 64.0;
    static constexpr double TrialSeconds = 3.0;
    static constexpr size_t WindowFrames = 30;
    // Frames that are all plainly over budget are acted on before a whole window is in.
    static constexpr size_t EarlyFrames = 8;

    // What a backend can measure of a frame: the time it kept the main thread busy (work, which
    // shows the headroom left), or only the time between frames (intervals, which a display's
    // refresh rounds up, so they show misses but never headroom).
    enum class Measure { Work, Intervals };

    explicit FrameGovernor(Measure measure, double budgetSeconds = 1.0 / 60);

    void SetMode(SmoothEdgesMode value);
    void SetBudget(double seconds) { budget = seconds; }
    // One frame's cost, ending at `now` on any steady clock; true when the quality changed.
    bool Observe(double now, double frameSeconds);
    SceneQuality Quality() const;
    // Why the last change was made, for the log.
    const char* Reason() const { return reason.data(); }

  private:
    struct Judge {
        double percentile; // which of a window's frames stands for it
        double lowerAbove; // share of the budget past which quality comes down
        double fitsBelow;  // share of the budget a level's predicted frames must stay under
        bool predicts;     // the frames' cost is known, so other levels' can be predicted
        double longest;    // longer frames are stalls or idle waits, not drawing, and are left out
    };
    double Cost(size_t frames);
    bool Decide(double now, double cost, bool wholeWindow);
    double Predicted(double cost, size_t at, double fixedShare) const;
    size_t FittingLevelBelow(double cost) const;
    bool TakeBackUnpaidStep(double now, double cost);
    void StepTo(size_t next, double now, double cost, const char* why);

    Judge judge;
    double budget;
    SmoothEdgesMode mode = SmoothEdgesMode::Auto;
    size_t level = 0;
    size_t floor = Levels.size() - 1; // the lowest level worth drawing at, as measured
    size_t steppedFrom = 0;           // the level above the last step down, until it is judged
    double costBeforeStepDown = 0;    // the work measured there
    std::array<double, WindowFrames> costs{};
    size_t counted = 0; // frames since the last change or window, settling ones included
    double lastChange = -1e9;
    double probeWait = FirstProbeWait;
    bool onTrial = false; // the last step was a probe up, not yet borne out by a full window
    std::array<char, 160> reason{};
};
