#pragma once
#include "engine/Audio.h"
#include "engine/Backend.h"

#include <map>
#include <vector>

// Counts what would sound: a source plays for its clip's length at its pitch, or until stopped.
class HeadlessAudio : public AudioDevice {
  public:
    explicit HeadlessAudio(const double& now) : now(now) {}
    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override { playingUntil.erase(&source); }
    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) override;
    bool IsPlaying(const AudioSource& source) const override;
    void Refresh(AudioSource&) override {}
    void Forget(AudioSource& source) override { playingUntil.erase(&source); }
    void SetPaused(bool paused) override;
    int OneShotCount() const { return oneShots; }

  private:
    double Now() const { return paused ? pausedAt : now; }

    const double& now;
    bool paused = false;
    double pausedAt = 0;
    std::map<const AudioSource*, double> playingUntil;
    int oneShots = 0;
};

// No window, no pixels: exact steps of game time, 1/60 s a frame unless a capture rate is set.
class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(ScreenSize size = {1280, 720}) : size(size), audio(elapsed) {}

    ScreenSize Screen() const override { return size; }
    void SetScreen(ScreenSize value) { size = value; }
    bool PollEvents(Input&) override { return true; }
    double FrameDelta() override;
    AudioDevice& Audio() override { return audio; }
    HeadlessAudio& GetAudio() { return audio; }
    bool CanQuit() const override { return canQuit; }
    bool CanVibrate() const override { return canVibrate; }
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    // Tests stand in for a phone, which can buzz; each buzz is kept by its length.
    void SetCanVibrate(bool value) { canVibrate = value; }
    const std::vector<int>& Vibrations() const { return vibrations; }
    // Tests stand in for a page, which cannot end itself.
    void SetCanQuit(bool value) { canQuit = value; }

    static constexpr double FrameStep = 1.0 / 60.0;

  private:
    ScreenSize size;
    double elapsed = 0;
    bool first = true;
    bool canQuit = true;
    bool canVibrate = false;
    std::vector<int> vibrations;
    HeadlessAudio audio;
};
