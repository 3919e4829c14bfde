#include "scenes/Sounds.h"

#include <cmath>
#include <numbers>

namespace {
constexpr int Rate = 44100;
constexpr float TwoPi = 2 * std::numbers::pi_v<float>;

float Envelope(float t, float length, float attack = 0.005f) {
    float rise = std::min(t / attack, 1.0f);
    float fall = std::max(0.0f, 1 - t / length);
    return rise * fall * fall;
}

std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = Rate;
    clip->samples.resize(static_cast<size_t>(seconds * Rate));
    return clip;
}

// A clip whose every sample comes from the function of its time, in order.
template <class Sample>
std::shared_ptr<AudioClip> Synthesize(const char* name, float seconds, Sample sample) {
    auto clip = Clip(name, seconds);
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = sample(static_cast<float>(i) / Rate);
    return clip;
}

// A plucked note added into the clip: a decaying square-ish tone.
void AddNote(AudioClip& clip, float start, float length, float frequency, float volume) {
    auto first = static_cast<size_t>(start * Rate);
    for (size_t i = 0; i < static_cast<size_t>(length * Rate) && first + i < clip.samples.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        float phase = TwoPi * frequency * t;
        float tone = std::sin(phase) + 0.3f * std::sin(3 * phase) + 0.15f * std::sin(5 * phase);
        clip.samples[first + i] += volume * Envelope(t, length) * tone;
    }
}

float Midi(int note) {
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

std::shared_ptr<const AudioClip> SynthesizeMusicLoop() {
    // Four bars of a driving minor arpeggio over a bass line, 128 beats a minute, looped.
    constexpr float Beat = 60.0f / 128;
    auto clip = Clip("music", 16 * Beat);
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int step = 0; step < 8; ++step) {
            float at = (bar * 4 + step * 0.5f) * Beat;
            AddNote(*clip, at, Beat * 0.45f, Midi(chords[bar][step % 3] + 12), 0.18f);
        }
        for (int beat = 0; beat < 4; ++beat)
            AddNote(*clip, (bar * 4 + beat) * Beat, Beat * 0.9f, Midi(chords[bar][0] - 12), 0.33f);
    }
    return clip;
}

std::shared_ptr<const AudioClip> SynthesizeCleared() {
    auto clip = Clip("cleared", 0.25f);
    AddNote(*clip, 0, 0.12f, Midi(81), 0.35f);
    AddNote(*clip, 0.07f, 0.18f, Midi(88), 0.35f);
    return clip;
}

std::shared_ptr<const AudioClip> SynthesizeUncleared() {
    // A low thud with a noisy crack on top.
    uint32_t noise = 12345;
    return Synthesize("uncleared", 0.45f, [noise](float t) mutable {
        noise = noise * 1664525u + 1013904223u;
        float white = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        float thud = std::sin(TwoPi * (90 - 60 * t) * t);
        return 0.5f * Envelope(t, 0.45f) * (0.7f * thud + 0.4f * white * std::exp(-t * 12));
    });
}

std::shared_ptr<const AudioClip> SynthesizeStart() {
    // A rising sweep: played low when the craft loses a life and slows.
    float phase = 0;
    return Synthesize("start", 0.7f, [phase](float t) mutable {
        phase += TwoPi * (220 + 660 * t / 0.7f) / Rate;
        return 0.3f * Envelope(t, 0.7f, 0.02f) * std::sin(phase);
    });
}
std::shared_ptr<const AudioClip> SynthesizeClick() {
    // A short tick for the menus' buttons.
    return Synthesize("click", 0.04f,
                      [](float t) { return 0.4f * Envelope(t, 0.04f, 0.001f) * std::sin(TwoPi * 1800 * t); });
}
} // namespace

// Synthesised once per process: the clips are shared, never changed, by every scene built.
namespace sounds {
std::shared_ptr<const AudioClip> MusicLoop() {
    static const auto clip = SynthesizeMusicLoop();
    return clip;
}
std::shared_ptr<const AudioClip> Click() {
    static const auto clip = SynthesizeClick();
    return clip;
}
std::shared_ptr<const AudioClip> Cleared() {
    static const auto clip = SynthesizeCleared();
    return clip;
}
std::shared_ptr<const AudioClip> Uncleared() {
    static const auto clip = SynthesizeUncleared();
    return clip;
}
std::shared_ptr<const AudioClip> Start() {
    static const auto clip = SynthesizeStart();
    return clip;
}
} // namespace sounds
