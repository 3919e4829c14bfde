#pragma once
#include <cstdint>

// Game time in double precision; handlers see float seconds.
class Clock {
  public:
    static constexpr double FixedStep = 0.02;
    // Real frame times are taken in whole ticks (the rest carried to the next frame), so a
    // window's steps repeat from a few values and a replay of them stays small. A 60th and the
    // physics step are both whole ticks.
    static constexpr double TicksPerSecond = 600;

    // What carries the clock from one frame to the next: kept by a replay, so that a game plays
    // again from the very moment it began.
    struct State {
        double frameTime = 0;
        double physicsTime = 0;
        double runTime = 0;
        double tickCarry = 0;
        uint64_t frame = 0;
        bool firstFrame = true;
        bool paused = false;
    };
    State Save() const;
    void Restore(const State& state);

    double Now() const { return handlerTime; }
    float Time() const { return static_cast<float>(handlerTime); }
    float DeltaTime() const { return static_cast<float>(inPhysicsStep ? FixedStep : frameDelta); }
    float FixedDeltaTime() const { return static_cast<float>(FixedStep); }
    double FrameTime() const { return frameTime; }
    // Every frame counts, paused or not.
    uint64_t Frame() const { return frame; }
    // Seconds since the first frame, paused ones included: scripted input keeps coming in a pause.
    double RunTime() const { return runTime; }
    // Asked for; a frame takes it at its start, so a frame is either wholly paused or not.
    bool Paused() const { return paused; }
    bool FramePaused() const { return framePaused; }

    int TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int rate) { targetFrameRate = rate; }
    int CaptureFrameRate() const { return captureFrameRate; }
    void SetCaptureFrameRate(int rate) { captureFrameRate = rate; }

    // The engine's own stepping. A paused frame advances no game time.
    void BeginFrame(double delta);
    // The step that the last BeginFrame took, paused or not.
    double LastStep() const { return lastStep; }
    void SetPaused(bool value) { paused = value; }
    bool NextPhysicsStepDue() const;
    void BeginPhysicsStep();
    void EndPhysicsStep();

  private:
    double OnTickGrid(double delta);

    double frameTime = 0;
    double frameDelta = 0;
    double physicsTime = 0;
    double handlerTime = 0;
    double runTime = 0;
    double tickCarry = 0;
    double lastStep = 0;
    bool paused = false;
    bool framePaused = false;
    bool inPhysicsStep = false;
    bool firstFrame = true;
    uint64_t frame = 0;
    int targetFrameRate = -1;
    int captureFrameRate = 0;
};
