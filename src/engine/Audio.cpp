/*
 * Makes a clip's samples on first read, numbers clips with serials, and passes a source's calls on
 * to the world's audio device. Play, Stop and PlayOneShot are recorded in the world before the
 * device acts. The setters store their value before Refresh, which is handed only the source.
 */
#include "engine/Audio.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>
#include <atomic>

uint64_t AudioClip::Identity::Next() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

AudioClip::Identity& AudioClip::Identity::operator=(const Identity&) {
    value = Next();
    return *this;
}

AudioClip::Identity& AudioClip::Identity::operator=(Identity&& other) noexcept {
    value = Next();
    // The moved-from clip loses its samples, so its old serial must not go on naming them.
    other.value = Next();
    return *this;
}

const std::vector<float>& AudioClip::Samples() const {
    if (synthesis) {
        samples.assign(sampleCount, 0.0f);
        synthesis(samples);
        // Cleared only after it has run: an empty function is what marks the samples as made.
        synthesis = nullptr;
    }
    return samples;
}

AudioDevice& AudioSource::Device() const {
    return GetWorld().Audio();
}

void AudioSource::Play() {
    GetWorld().RecordAudioEvent(Owner().Name(), "play");
    Device().Play(*this);
}

void AudioSource::Stop() {
    GetWorld().RecordAudioEvent(Owner().Name(), "stop");
    Device().Stop(*this);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    GetWorld().RecordAudioEvent(Owner().Name(), "oneshot");
    Device().PlayOneShot(*this, oneShot, volumeScale);
}

bool AudioSource::IsPlaying() const {
    return Device().IsPlaying(*this);
}

void AudioSource::SetPitch(float value) {
    pitch = value;
    Device().Refresh(*this);
}

void AudioSource::SetVolume(float value) {
    volume = value;
    Device().Refresh(*this);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    Device().Refresh(*this);
}

void AudioSource::OnDetach() {
    Device().Forget(*this);
}

void AudioDevice::SetGroupVolume(AudioGroup group, float volume) {
    groupVolumes[static_cast<int>(group)] = std::clamp(volume, 0.0f, 1.0f);
    GroupVolumeChanged();
}
