#pragma once
#include <cstdint>

// Game time in double precision; handlers see float seconds.
class Clock {
  public:
    static constexpr double FixedStep = 0.02;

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
    void SetPaused(bool value) { paused = value; }
    bool NextPhysicsStepDue() const;
    void BeginPhysicsStep();
    void EndPhysicsStep();

  private:
    double frameTime = 0;
    double frameDelta = 0;
    double physicsTime = 0;
    double handlerTime = 0;
    double runTime = 0;
    bool paused = false;
    bool framePaused = false;
    bool inPhysicsStep = false;
    bool firstFrame = true;
    uint64_t frame = 0;
    int targetFrameRate = -1;
    int captureFrameRate = 0;
};
