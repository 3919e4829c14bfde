/*
 * Plays clips through an OpenAL loopback device and measures the samples it renders, so pitch,
 * volume and silence are checked as numbers without speakers. A test sets up an AudioSource in a
 * headless world, renders some sound and then reads its zero crossings, peak or level. Time moves
 * for the mixer as samples are rendered, so each wait is a RenderSamples call whose result is
 * dropped. One test takes the default device instead and runs where that device is silent.
 */
#include "backends/desktop/OpenAlAudio.h"
#include "backends/headless/HeadlessBackend.h"
#include "clients/Store.h"
#include "engine/World.h"
#include "scenes/Sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {
// Shared by the clips and the loopback device, so a sample count reads as time: SampleRate / 2 is
// half a second for both.
constexpr int SampleRate = 44100;

// A headless world whose sound goes to a real OpenAL device.
class AudioBackend : public HeadlessBackend {
  public:
    // Holds a reference and owns nothing, so the device must outlive this backend.
    explicit AudioBackend(AudioDevice& device) : device(device) {}
    AudioDevice& Audio() override { return device; }

  private:
    AudioDevice& device;
};

// At 441 Hz a cycle takes 44100 / 441 = 100 samples. The length is cut to whole samples: 0.25 s
// gives 11025.
AudioClip SineClip(float frequency, float seconds, float amplitude = 0.8f) {
    std::vector<float> samples(static_cast<size_t>(seconds * SampleRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * std::sin(2 * std::numbers::pi_v<float> * frequency * i / SampleRate);
    return AudioClip("sine", SampleRate, std::move(samples));
}

std::shared_ptr<AudioClip> Sine(float frequency, float seconds, float amplitude = 0.8f) {
    return std::make_shared<AudioClip>(SineClip(frequency, seconds, amplitude));
}

// Sign changes, ignoring the resampler's dither around zero.
int ZeroCrossings(const std::vector<float>& samples) {
    int crossings = 0, sign = 0;
    for (float s : samples) {
        // A near-zero sample is skipped and leaves the sign as it was: 0.5, 0.01, -0.5 counts one
        // crossing, and 0.5, 0.01, 0.5 none.
        if (std::abs(s) < 0.02f)
            continue;
        int now = s > 0 ? 1 : -1;
        // A sign of 0 means no loud sample has come yet, so the first one sets the sign without
        // counting as a crossing.
        crossings += sign != 0 && now != sign;
        sign = now;
    }
    return crossings;
}

// The largest magnitude of either sign; 0 for an empty vector.
float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}
} // namespace

// Builds device, backend and world in that order, since each takes a reference to the one before.
// If the loopback device cannot be opened, the assertion ends SetUp and the test body does not
// run.
class LoopbackAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        audio = OpenAlAudio::OpenLoopback(SampleRate, error);
        ASSERT_TRUE(audio) << error;
        backend = std::make_unique<AudioBackend>(*audio);
        world = std::make_unique<World>(*backend, store, log);
        world->GetLog().SetEcho(false);
        source = &world->Create("Speaker").Add<AudioSource>();
    }
    // Takes things down in the reverse order, so the world never outlives the backend, nor the
    // backend its device. It also runs after a failed SetUp, when resetting the null pointers does
    // nothing.
    void TearDown() override {
        world.reset();
        backend.reset();
        audio.reset();
    }

    std::unique_ptr<OpenAlAudio> audio;
    std::unique_ptr<AudioBackend> backend;
    Log log;
    Store store;
    std::unique_ptr<World> world;
    AudioSource* source = nullptr;
};

TEST_F(LoopbackAudio, PlayedClipIsHeardAtItsPitch) {
    // Two seconds are enough for both windows: half a second at normal pitch, then half a second
    // at double pitch, which uses up one second of the clip.
    source->clip = Sine(441, 2);
    const int window = SampleRate / 2;

    EXPECT_EQ(Peak(audio->RenderSamples(window)), 0) << "silence before anything plays";
    source->Play();
    std::vector<float> normal = audio->RenderSamples(window);
    source->SetPitch(2);
    source->Play();
    std::vector<float> doubled = audio->RenderSamples(window);

    EXPECT_GT(Peak(normal), 0.3f);
    int base = ZeroCrossings(normal), high = ZeroCrossings(doubled);
    EXPECT_NEAR(base, 441, 10); // two a cycle, half a second
    // The ratio is checked rather than a second absolute count, so a small error in the base count
    // does not matter twice.
    EXPECT_NEAR(static_cast<double>(high) / base, 2.0, 0.05);
}

TEST_F(LoopbackAudio, StopSilencesAndPlayingEndsWithTheClip) {
    source->clip = Sine(441, 0.25f);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    audio->RenderSamples(SampleRate / 2); // past the clip's end
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(true);
    // The half second rendered next is twice the clip's quarter second, so a source that ignored
    // the loop flag would have stopped by then.
    source->Play();
    audio->RenderSamples(SampleRate / 2);
    EXPECT_TRUE(source->IsPlaying()) << "a looping clip plays on";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    audio->RenderSamples(1024); // let the stop reach the mixer
    EXPECT_EQ(Peak(audio->RenderSamples(4096)), 0);
}

TEST_F(LoopbackAudio, OneShotsPlayAtTheirVolumeScaleAndOverlap) {
    auto clip = Sine(441, 1);
    source->PlayOneShot(*clip, 1);
    float full = Peak(audio->RenderSamples(SampleRate / 4));
    source->Stop();
    // A whole second is as long as the clip, so nothing of the first one-shot can be left to raise
    // the second peak.
    audio->RenderSamples(SampleRate); // the first one-shot ends

    source->PlayOneShot(*clip, 0.5f);
    float half = Peak(audio->RenderSamples(SampleRate / 4));
    EXPECT_GT(full, 0.3f);
    // Dividing one peak by the other cancels whatever gain the device applies to both.
    EXPECT_NEAR(half / full, 0.5, 0.03);
    EXPECT_FALSE(source->IsPlaying()) << "one-shots do not make the source itself play";
}

// The three clips take turns in one piece of storage, so a sound remembered by the clip's address
// or length would play the old tone. The crossings tell them apart: 441 Hz gives 441 in half a
// second, 882 Hz gives 882.
TEST_F(LoopbackAudio, AClipMadeOrAssignedWhereAnotherWasIsHeardAsItself) {
    const int window = SampleRate / 2;
    auto heardCrossings = [&](const AudioClip& clip) {
        source->PlayOneShot(clip, 1);
        int crossings = ZeroCrossings(audio->RenderSamples(window));
        source->Stop();
        audio->RenderSamples(SampleRate); // the one-shot ends
        return crossings;
    };
    std::optional<AudioClip> slot(SineClip(441, 1));
    EXPECT_NEAR(heardCrossings(*slot), 441, 10);

    slot.reset();
    slot.emplace(SineClip(882, 1)); // same address, same length
    EXPECT_NEAR(heardCrossings(*slot), 882, 20);

    *slot = SineClip(441, 1);
    EXPECT_NEAR(heardCrossings(*slot), 441, 10);
}

TEST_F(LoopbackAudio, VolumeScalesTheSource) {
    source->clip = Sine(441, 2);
    source->Play();
    float full = Peak(audio->RenderSamples(SampleRate / 4));
    source->SetVolume(0.25f);
    // These 2048 samples, about 46 ms, are dropped so that the louder start of the ramp does not
    // set the peak.
    audio->RenderSamples(2048); // the gain change ramps in
    float quarter = Peak(audio->RenderSamples(SampleRate / 4));
    EXPECT_NEAR(quarter / full, 0.25, 0.02);
}

// The world's log must end up holding the one warning and nothing else, although Play is called
// three times, the last time with no clip.
TEST(SilentAudio, WithoutADeviceItWarnsOnceAndStillTracksPlaying) {
    auto audio = OpenAlAudio::OpenDefault();
    if (!audio->IsSilent())
        GTEST_SKIP() << "this machine has a sound device";
    AudioBackend backend(*audio);
    Log log;
    Store store;
    World world(backend, store, log);
    world.GetLog().SetEcho(false);
    AudioSource& source = world.Create("Speaker").Add<AudioSource>();
    source.clip = Sine(441, 60); // long enough that it cannot end during the test
    source.Play();
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    source.clip = nullptr;
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "nothing to play";

    int warnings = 0;
    for (const LogLine& line : world.GetLog().All())
        warnings += line.level == LogLevel::Warning && line.text == OpenAlAudio::SilentWarning;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(world.GetLog().All().size(), 1u);
}

namespace {
// The samples must not be empty, or this divides zero by zero. The sum is kept in double because
// the mix runs to 176400 samples.
double Rms(const std::vector<float>& samples) {
    double energy = 0;
    for (float s : samples)
        energy += static_cast<double>(s) * s;
    return std::sqrt(energy / static_cast<double>(samples.size()));
}

// Decibels relative to a full scale of 1: an RMS of 1 gives 0, 0.1 gives -20, and 0 gives minus
// infinity.
double Dbfs(double rms) {
    return 20 * std::log10(rms);
}
} // namespace

TEST_F(LoopbackAudio, TheGamesMixIsAtANormalLevelWithoutClippingAndFollowsTheVolumes) {
    source->clip = sounds::MusicLoop();
    source->group = AudioGroup::Music;
    source->SetVolume(sounds::MusicVolume);
    source->SetLoop(true);
    AudioSource& effects = world->Create("Effects").Add<AudioSource>();
    effects.clip = sounds::Cleared();
    source->Play();
    // Four seconds of play with a gate cleared every half second, as at the game's pace.
    std::vector<float> mix;
    for (int half = 0; half < 8; ++half) {
        effects.Play();
        std::vector<float> part = audio->RenderSamples(SampleRate / 2);
        mix.insert(mix.end(), part.begin(), part.end());
    }
    // As plain RMS values, -22 to -12 dB is about 0.08 to 0.25.
    EXPECT_GT(Dbfs(Rms(mix)), -22);
    EXPECT_LT(Dbfs(Rms(mix)), -12);
    EXPECT_LT(Peak(mix), 0.99f) << "no clipping";

    // With the effects stopped, both levels compared below are of the music alone.
    effects.Stop();
    double full = Rms(audio->RenderSamples(SampleRate));
    audio->SetGroupVolume(AudioGroup::Music, 0.5f);
    audio->RenderSamples(1024); // let the new gain reach the mixer
    // Half the gain is 20 * log10(0.5) = -6.02 dB. The half decibel of slack allows for the two
    // seconds being different stretches of the music.
    EXPECT_NEAR(Dbfs(Rms(audio->RenderSamples(SampleRate))) - Dbfs(full), -6.02, 0.5);
    audio->SetPaused(true);
    audio->RenderSamples(1024);
    EXPECT_EQ(Peak(audio->RenderSamples(4096)), 0) << "a pause holds the music";
    audio->SetPaused(false);
    EXPECT_GT(Peak(audio->RenderSamples(SampleRate / 2)), 0.05f);
}

TEST_F(LoopbackAudio, TheMenuClickIsShortAndAudible) {
    source->clip = sounds::Click();
    source->PlayOneShot(*source->clip);
    // A tenth of a second covers the whole click, whose duration is checked below to be shorter
    // than that.
    std::vector<float> click = audio->RenderSamples(SampleRate / 10);
    EXPECT_GT(Peak(click), 0.2f);
    EXPECT_LT(source->clip->Duration(), 0.1);
}
