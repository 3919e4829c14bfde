#pragma once
#include "engine/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Mono PCM samples in -1..1. A synthesised clip makes its samples the first time they are read:
// a run that plays nothing, as a headless one, never makes them. The samples never change once
// made, so a device may cache them under the clip's serial.
class AudioClip {
  public:
    using Synthesis = std::function<void(std::vector<float>& samples)>; // adds into zeroed samples

    AudioClip() = default;
    AudioClip(std::string name, int sampleRate, std::vector<float> samples)
        : name(std::move(name)), sampleRate(sampleRate), sampleCount(samples.size()),
          samples(std::move(samples)) {}
    AudioClip(std::string name, int sampleRate, size_t sampleCount, Synthesis synthesis)
        : name(std::move(name)), sampleRate(sampleRate), sampleCount(sampleCount),
          synthesis(std::move(synthesis)) {}

    std::string name;
    int sampleRate = 44100;

    const std::vector<float>& Samples() const;
    size_t SampleCount() const { return sampleCount; }
    double Duration() const { return sampleRate > 0 ? static_cast<double>(sampleCount) / sampleRate : 0; }
    // Unique in the process: no two clips, at any address or time, share one.
    uint64_t Serial() const { return serial.value; }

  private:
    // Renewed on every construction and assignment, and for a moved-from clip, whose samples go.
    struct Identity {
        Identity() : value(Next()) {}
        Identity(const Identity&) : Identity() {}
        Identity(Identity&& other) noexcept : Identity() { other.value = Next(); }
        Identity& operator=(const Identity&);
        Identity& operator=(Identity&& other) noexcept;
        static uint64_t Next();
        uint64_t value;
    };

    Identity serial;
    size_t sampleCount = 0;
    mutable Synthesis synthesis; // until the samples are made
    mutable std::vector<float> samples;
};

class AudioSource;

// The player sets the music and the effects apart.
enum class AudioGroup { Effects, Music };

// Where sound goes: OpenAL on the desktop, nowhere (but counted) headless.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    virtual void PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
    virtual bool IsPlaying(const AudioSource& source) const = 0;
    // Pitch, volume or loop changed.
    virtual void Refresh(AudioSource& source) = 0;
    virtual void Forget(AudioSource& source) = 0;
    // Holds every playing source where it is (a paused game), and lets them go on.
    virtual void SetPaused(bool paused) = 0;

    // 0..1, multiplying every source of the group, playing ones too.
    float GroupVolume(AudioGroup group) const { return groupVolumes[static_cast<int>(group)]; }
    void SetGroupVolume(AudioGroup group, float volume);

  protected:
    virtual void GroupVolumeChanged() {}

  private:
    float groupVolumes[2] = {1, 1};
};

class AudioSource : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    AudioGroup group = AudioGroup::Effects;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    bool IsPlaying() const;

    float Pitch() const { return pitch; }
    void SetPitch(float value);
    float Volume() const { return volume; }
    void SetVolume(float value);
    bool Loop() const { return loop; }
    void SetLoop(bool value);

  private:
    void OnDetach() override;
    AudioDevice& Device() const;

    float pitch = 1;
    float volume = 1;
    bool loop = false;
};
