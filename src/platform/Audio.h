#pragma once
#include "platform/Component.h"

#include <memory>
#include <string>
#include <vector>

// Mono PCM samples in -1..1.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    double Duration() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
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
