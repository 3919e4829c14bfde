/*
 * Advances a clock by fixed steps in FrameDelta, and the audio, which holds a reference to that
 * clock, works out from it when each source ends.
 */
#include "backends/headless/HeadlessBackend.h"

#include <limits>

void HeadlessAudio::Play(AudioSource& source) {
    // A 3 s clip at pitch 1.5 ends after 2 s; without a clip or a positive pitch it ends at once.
    double length = source.clip && source.Pitch() > 0 ? source.clip->Duration() / source.Pitch() : 0;
    playingUntil[&source] = source.Loop() ? std::numeric_limits<double>::infinity() : Now() + length;
}

void HeadlessAudio::PlayOneShot(AudioSource&, const AudioClip&, float) {
    ++oneShots;
}

bool HeadlessAudio::IsPlaying(const AudioSource& source) const {
    auto found = playingUntil.find(&source);
    return found != playingUntil.end() && Now() < found->second;
}

void HeadlessAudio::SetPaused(bool value) {
    if (value == paused)
        return;
    // An end at 10 s, paused from 4 to 6, moves to 12.
    if (value)
        pausedAt = now;
    else
        for (auto& [source, until] : playingUntil)
            until += now - pausedAt;
    paused = value;
}

double HeadlessBackend::FrameDelta() {
    // The first frame is at time 0; the clock advances from the second on.
    if (!first)
        elapsed += FrameStep;
    first = false;
    secondsOfSteps = elapsed;
    return FrameStep;
}
