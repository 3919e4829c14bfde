#include "scenes/Sounds.h"

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace {
constexpr int Rate = 44100;
constexpr float TwoPi = 2 * std::numbers::pi_v<float>;

float Envelope(float t, float length, float attack = 0.005f) {
    float rise = std::min(t / attack, 1.0f);
    float fall = std::max(0.0f, 1 - t / length);
    return rise * fall * fall;
}

// A clip of that length whose samples the synthesis adds into zeroed samples, when first read.
std::shared_ptr<const AudioClip> Clip(const char* name, float seconds, AudioClip::Synthesis synthesis) {
    return std::make_shared<AudioClip>(name, Rate, static_cast<size_t>(seconds * Rate), std::move(synthesis));
}

// A clip whose every sample comes from the function of its time, in order.
template <class Sample>
std::shared_ptr<const AudioClip> Synthesize(const char* name, float seconds, Sample sample) {
    return Clip(name, seconds, [sample](std::vector<float>& samples) mutable {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = sample(static_cast<float>(i) / Rate);
    });
}

// A plucked note: a decaying square-ish tone.
std::vector<float> Note(float length, float frequency, float volume) {
    std::vector<float> note(static_cast<size_t>(length * Rate));
    for (size_t i = 0; i < note.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        float phase = TwoPi * frequency * t;
        float tone = std::sin(phase) + 0.3f * std::sin(3 * phase) + 0.15f * std::sin(5 * phase);
        note[i] = volume * Envelope(t, length) * tone;
    }
    return note;
}

// The note added into the samples from its start, as far as they go.
void AddNote(std::vector<float>& samples, float start, const std::vector<float>& note) {
    auto first = static_cast<size_t>(start * Rate);
    for (size_t i = 0; i < note.size() && first + i < samples.size(); ++i)
        samples[first + i] += note[i];
}

float Midi(int note) {
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// The notes one instrument plays, each pitch synthesised once however often the music plays it.
class Voice {
  public:
    Voice(float length, float volume) : length(length), volume(volume) {}
    const std::vector<float>& NoteAt(int pitch) {
        auto& note = notes[pitch];
        if (note.empty())
            note = Note(length, Midi(pitch), volume);
        return note;
    }

  private:
    float length, volume;
    std::map<int, std::vector<float>> notes;
};

// Four bars of a driving minor arpeggio over a bass line, 128 beats a minute, looped.
constexpr float Beat = 60.0f / 128;
constexpr float MusicSeconds = 16 * Beat;

void AddMusic(std::vector<float>& samples) {
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59}};
    Voice arpeggio(Beat * 0.45f, 0.18f), bass(Beat * 0.9f, 0.33f);
    for (int bar = 0; bar < 4; ++bar) {
        for (int step = 0; step < 8; ++step)
            AddNote(samples, (bar * 4 + step * 0.5f) * Beat, arpeggio.NoteAt(chords[bar][step % 3] + 12));
        for (int beat = 0; beat < 4; ++beat)
            AddNote(samples, (bar * 4 + beat) * Beat, bass.NoteAt(chords[bar][0] - 12));
    }
}

std::shared_ptr<const AudioClip> SynthesizeMusicLoop() {
    return Clip("music", MusicSeconds, AddMusic);
}

std::shared_ptr<const AudioClip> SynthesizeCleared() {
    return Clip("cleared", 0.25f, [](std::vector<float>& samples) {
        AddNote(samples, 0, Note(0.12f, Midi(81), 0.35f));
        AddNote(samples, 0.07f, Note(0.18f, Midi(88), 0.35f));
    });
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
