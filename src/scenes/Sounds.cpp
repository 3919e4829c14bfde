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
} // namespace

namespace sounds {
std::shared_ptr<const AudioClip> MusicLoop() {
    // Four bars of a driving minor arpeggio over a bass line, 128 beats a minute, looped.
    constexpr float Beat = 60.0f / 128;
    auto clip = Clip("music", 16 * Beat);
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int step = 0; step < 8; ++step) {
            float at = (bar * 4 + step * 0.5f) * Beat;
            AddNote(*clip, at, Beat * 0.45f, Midi(chords[bar][step % 3] + 12), 0.12f);
        }
        for (int beat = 0; beat < 4; ++beat)
            AddNote(*clip, (bar * 4 + beat) * Beat, Beat * 0.9f, Midi(chords[bar][0] - 12), 0.22f);
    }
    return clip;
}

std::shared_ptr<const AudioClip> Cleared() {
    auto clip = Clip("cleared", 0.25f);
    AddNote(*clip, 0, 0.12f, Midi(81), 0.35f);
    AddNote(*clip, 0.07f, 0.18f, Midi(88), 0.35f);
    return clip;
}

std::shared_ptr<const AudioClip> Uncleared() {
    // A low thud with a noisy crack on top.
    auto clip = Clip("uncleared", 0.45f);
    uint32_t noise = 12345;
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        noise = noise * 1664525u + 1013904223u;
        float white = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        float thud = std::sin(TwoPi * (90 - 60 * t) * t);
        clip->samples[i] = 0.5f * Envelope(t, 0.45f) * (0.7f * thud + 0.4f * white * std::exp(-t * 12));
    }
    return clip;
}

std::shared_ptr<const AudioClip> Start() {
    // A rising sweep: played low when the craft loses a life and slows.
    auto clip = Clip("start", 0.7f);
    float phase = 0;
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        phase += TwoPi * (220 + 660 * t / 0.7f) / Rate;
        clip->samples[i] = 0.3f * Envelope(t, 0.7f, 0.02f) * std::sin(phase);
    }
    return clip;
}
} // namespace sounds
