/*
 * Plays audio sources through OpenAL, or keeps time for them when there is no device. Each
 * AudioSource gets a voice of its own on first play, while one-shots share a small pool; clips are
 * uploaded once as 16-bit buffers and reused. Without a context, Play records when the sound would
 * have ended, and IsPlaying compares that with the clock, so callers waiting for a sound still see
 * it finish. Sources are keyed by address, so Forget must be called before one is destroyed.
 */
#include "backends/desktop/OpenAlAudio.h"

#include "engine/Log.h"
#include "engine/World.h"

// The browser's OpenAL has no extension header: it mixes into Web Audio only, with no loopback.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {
// Probing for a missing sound card makes the audio libraries print pages of errors; the run is
// meant to say it in one line, so their standard error is held shut while the device opens.
class QuietStderr {
  public:
    QuietStderr() {
        // Text already buffered is flushed first, so that it still reaches the real standard
        // error.
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        int devNull = open("/dev/null", O_WRONLY);
        // If either descriptor could not be had, standard error is left as it is.
        if (saved >= 0 && devNull >= 0)
            dup2(devNull, STDERR_FILENO);
        if (devNull >= 0)
            close(devNull);
    }
    ~QuietStderr() {
        // Whatever was buffered meanwhile is flushed into /dev/null before the old descriptor
        // returns.
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved = -1;
};

std::vector<ALshort> ToPcm16(const std::vector<float>& samples) {
    std::vector<ALshort> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        // Clamping comes before the conversion so that loud samples flatten instead of wrapping:
        // 2.0 gives 32767 and 0.5 gives 16384.
        return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
    });
    return pcm;
}

// Zero and negative pitches become 0.001, and 300 becomes 255.
float UsablePitch(float pitch) {
    return std::clamp(pitch, 0.001f, 255.0f);
}
} // namespace

OpenAlAudio::OpenAlAudio(ALCdevice* device, ALCcontext* context, bool loopback)
    : device(device), context(context), loopback(loopback), warningPending(context == nullptr) {}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenDefault() {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    {
        // The inner block ends the silence as soon as the context has been tried.
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
        context = device ? alcCreateContext(device, nullptr) : nullptr;
    }
    // A half-opened device is undone completely, context first, and the object returned is then a
    // silent one, not null.
    if (device && (!context || !alcMakeContextCurrent(context))) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        device = nullptr;
        context = nullptr;
    }
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context, false));
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenSilent() {
    std::unique_ptr<OpenAlAudio> audio(new OpenAlAudio(nullptr, nullptr, false));
    // Silence was asked for here, so there is nothing to warn about.
    audio->warningPending = false;
    return audio;
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenLoopback(int sampleRate, std::string& error) {
#ifdef ALC_SOFT_loopback
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device";
        return nullptr;
    }
    // The loopback functions are an extension, so their addresses are looked up at run time.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device) {
        error = "the OpenAL loopback device does not open";
        return nullptr;
    }
    // Pairs of name and value, ended by 0. Mono float means one float per frame, which is what
    // RenderSamples allocates.
    const ALCint attributes[] = {
        ALC_FREQUENCY,  sampleRate, ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT,
        ALC_FLOAT_SOFT, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the OpenAL loopback device does not mix mono float samples";
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context, true));
#else
    (void)sampleRate;
    error = "OpenAL has no loopback device";
    return nullptr;
#endif
}

OpenAlAudio::~OpenAlAudio() {
    // If no sound was ever played, no log has received the warning, so it is printed at the end.
    if (warningPending)
        std::fprintf(stderr, "kelpira: warning: %s\n", SilentWarning);
    if (!context)
        return;
    // OpenAL calls act on the current context, so ours must be current for the deletions.
    alcMakeContextCurrent(context);
    // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
    // holds.
    for (auto& [source, voice] : voices)
        alDeleteSources(1, &voice);
    if (!oneShotVoices.empty())
        alDeleteSources(static_cast<ALsizei>(oneShotVoices.size()), oneShotVoices.data());
    for (auto& [clip, entry] : buffers)
        alDeleteBuffers(1, &entry.buffer);
    if (!retiredBuffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(retiredBuffers.size()), retiredBuffers.data());
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

// Gives the warning once, to the log of the first source that plays.
void OpenAlAudio::ReportTo(Log& log) {
    if (!warningPending)
        return;
    warningPending = false;
    log.Warning(SilentWarning);
}

std::vector<float> OpenAlAudio::RenderSamples(int frames) {
    // A negative count gives an empty result. Without a loopback device the samples stay zero,
    // which is silence of the length asked for.
    std::vector<float> samples(static_cast<size_t>(std::max(frames, 0)));
    if (!loopback || samples.empty())
        return samples;
#ifdef ALC_SOFT_loopback
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
    if (render)
        render(device, samples.data(), frames);
#endif
    return samples;
}

double OpenAlAudio::SecondsNow() const {
    // The steady clock keeps deadlines right when the system time is changed.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

ALuint OpenAlAudio::SourceFor(const AudioSource& source) {
    auto found = voices.find(&source);
    if (found != voices.end())
        return found->second;
    ALuint voice = 0;
    alGenSources(1, &voice);
    // Not placed in space: every sound is heard as authored.
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice, AL_POSITION, 0, 0, 0);
    voices.emplace(&source, voice);
    return voice;
}

ALuint OpenAlAudio::BufferFor(const AudioClip& clip) {
    // Keyed by address and checked by serial, since a one-shot clip arrives by reference only and
    // another clip may later be made at the same address.
    ClipBuffer& entry = buffers[&clip];
    if (entry.buffer && entry.serial == clip.Serial())
        return entry.buffer;
    // A voice may still hold the old buffer, and OpenAL would then refuse to delete it, so it is
    // kept until the destructor.
    if (entry.buffer)
        retiredBuffers.push_back(entry.buffer);
    alGenBuffers(1, &entry.buffer);
    std::vector<ALshort> pcm = ToPcm16(clip.Samples());
    // A sample rate of zero or less is raised to 1.
    alBufferData(entry.buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), std::max(clip.sampleRate, 1));
    entry.serial = clip.Serial();
    return entry.buffer;
}

void OpenAlAudio::Apply(ALuint voice, const AudioSource& source, float volumeScale) const {
    alSourcef(voice, AL_PITCH, UsablePitch(source.Pitch()));
    // The volumes multiply: 0.5 for the source, 0.5 for the call and 0.8 for the group give 0.2. A
    // negative product becomes 0.
    alSourcef(voice, AL_GAIN, std::max(source.Volume() * volumeScale * GroupVolume(source.group), 0.0f));
}

void OpenAlAudio::GroupVolumeChanged() {
    if (IsSilent())
        return;
    // One-shot voices are not in this map, so they keep the gain they started with.
    for (auto& [source, voice] : voices)
        Apply(voice, *source, 1);
}

void OpenAlAudio::Play(AudioSource& source) {
    ReportTo(source.GetWorld().GetLog());
    if (IsSilent()) {
        bool audible = source.clip && source.Pitch() > 0;
        // A 3 second clip at pitch 1.5 ends after 2 seconds. With no clip or no positive pitch the
        // length is 0, so the sound is over at once; a loop never ends.
        double length = audible ? source.clip->Duration() / source.Pitch() : 0;
        silentUntil[&source] =
            source.Loop() && audible ? std::numeric_limits<double>::infinity() : SilentNow() + length;
        return;
    }
    ALuint voice = SourceFor(source);
    // OpenAL does not change the buffer of a playing source, so the voice is stopped first.
    // Detaching the old clip also means that an empty new one leaves nothing to play.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    if (!source.clip || source.clip->SampleCount() == 0)
        return;
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(BufferFor(*source.clip)));
    Apply(voice, source, 1);
    alSourcei(voice, AL_LOOPING, source.Loop() ? AL_TRUE : AL_FALSE);
    alSourcePlay(voice);
}

void OpenAlAudio::Stop(AudioSource& source) {
    silentUntil.erase(&source);
    if (auto found = voices.find(&source); found != voices.end())
        alSourceStop(found->second);
}

// Reuses a voice that is not playing, or else adds one while the pool is below OneShotVoices.
ALuint OpenAlAudio::FreeOneShotVoice() {
    for (ALuint voice : oneShotVoices) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            return voice;
    }
    if (oneShotVoices.size() < OneShotVoices) {
        ALuint voice = 0;
        alGenSources(1, &voice);
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
        oneShotVoices.push_back(voice);
        return voice;
    }
    // All busy: the oldest gives way.
    std::rotate(oneShotVoices.begin(), oneShotVoices.begin() + 1, oneShotVoices.end());
    // The rotation turns voices a, b, c into b, c, a, so a is taken now and b would be next.
    return oneShotVoices.back();
}

// The source lends only its pitch, volume and group. The sound uses a pool voice, so it neither
// interrupts the source's own clip nor counts in IsPlaying.
void OpenAlAudio::PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
    ReportTo(source.GetWorld().GetLog());
    if (IsSilent() || clip.SampleCount() == 0)
        return;
    ALuint voice = FreeOneShotVoice();
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    Apply(voice, source, volumeScale);
    alSourcei(voice, AL_LOOPING, AL_FALSE);
    alSourcePlay(voice);
}

bool OpenAlAudio::IsPlaying(const AudioSource& source) const {
    if (IsSilent()) {
        auto found = silentUntil.find(&source);
        // A source that was never played, or was stopped, has no deadline and is not playing.
        return found != silentUntil.end() && SilentNow() < found->second;
    }
    auto found = voices.find(&source);
    if (found == voices.end())
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(found->second, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Changes the voice without restarting it. A source that has not played yet has no voice, and Play
// will read its settings then.
void OpenAlAudio::Refresh(AudioSource& source) {
    auto found = voices.find(&source);
    if (IsSilent() || found == voices.end())
        return;
    Apply(found->second, source, 1);
    alSourcei(found->second, AL_LOOPING, source.Loop() ? AL_TRUE : AL_FALSE);
}

void OpenAlAudio::Forget(AudioSource& source) {
    silentUntil.erase(&source);
    auto found = voices.find(&source);
    if (found == voices.end())
        return;
    alSourceStop(found->second);
    alDeleteSources(1, &found->second);
    voices.erase(found);
}

void OpenAlAudio::SetPaused(bool value) {
    // A repeated call must do nothing: a second pause would move pausedAt, and a second resume
    // would shift the deadlines again.
    if (value == paused)
        return;
    // Resuming moves each silent deadline by the length of the pause: one at 10, paused at 4 and
    // resumed at 9, becomes 15. An endless loop stays endless.
    if (value)
        pausedAt = SecondsNow();
    else
        for (auto& [source, until] : silentUntil)
            until += SecondsNow() - pausedAt;
    paused = value;
    if (IsSilent())
        return;
    if (!paused) {
        // Only voices held by the pause are started, since playing one that had already finished
        // would begin it again.
        for (ALuint voice : heldVoices)
            alSourcePlay(voice);
        heldVoices.clear();
        return;
    }
    auto hold = [this](ALuint voice) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            alSourcePause(voice);
            heldVoices.push_back(voice);
        }
    };
    for (auto& [source, voice] : voices)
        hold(voice);
    for (ALuint voice : oneShotVoices)
        hold(voice);
}
