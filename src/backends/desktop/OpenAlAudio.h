#pragma once
#include "engine/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Log;

// Sound through OpenAL: one AL source per audio source, one-shots on a small pool of extra sources.
// Without a device it runs silent and still answers IsPlaying by clip length and pitch.
class OpenAlAudio : public AudioDevice {
  public:
    // The default output device, or silent when there is none.
    static std::unique_ptr<OpenAlAudio> OpenDefault();
    // No device, asked for: silent without the warning.
    static std::unique_ptr<OpenAlAudio> OpenSilent();
    // A device that mixes into memory, read back with RenderSamples; null, with the reason, without it.
    static std::unique_ptr<OpenAlAudio> OpenLoopback(int sampleRate, std::string& error);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    bool IsSilent() const { return context == nullptr; }
    // Loopback only: the next frames of the mono mix, -1..1.
    std::vector<float> RenderSamples(int frames);
    // A silent run's one warning line goes to the first log offered (else to stderr at the end).
    void ReportTo(Log& log);

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) override;
    bool IsPlaying(const AudioSource& source) const override;
    void Refresh(AudioSource& source) override;
    void Forget(AudioSource& source) override;
    void SetPaused(bool paused) override;

  protected:
    void GroupVolumeChanged() override;

  public:
    static constexpr const char* SilentWarning = "no audio device; the game runs silent";
    static constexpr size_t OneShotVoices = 16;

  private:
    OpenAlAudio(ALCdevice* device, ALCcontext* context, bool loopback);
    struct ClipBuffer {
        ALuint buffer = 0;
        uint64_t serial = 0;
    };

    ALuint SourceFor(const AudioSource& source);
    ALuint BufferFor(const AudioClip& clip);
    ALuint FreeOneShotVoice();
    void Apply(ALuint voice, const AudioSource& source, float volumeScale) const;
    double SecondsNow() const;
    // The silent run's clock, held still while paused.
    double SilentNow() const { return paused ? pausedAt : SecondsNow(); }

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool warningPending = false;
    std::map<const AudioSource*, ALuint> voices;
    std::vector<ALuint> oneShotVoices;
    std::map<const AudioClip*, ClipBuffer> buffers;
    std::vector<ALuint> retiredBuffers; // replaced while a voice may still hold them
    std::map<const AudioSource*, double> silentUntil;
    bool paused = false;
    double pausedAt = 0;
    std::vector<ALuint> heldVoices; // playing when the pause began
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};
