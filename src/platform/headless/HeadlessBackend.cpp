/*
 * Plays no sound and keeps no real time: it notes when clips would end and steps the clock evenly.
 */
#include "platform/headless/HeadlessBackend.h"

#include <limits>

// A 3 second clip at pitch 1.5 ends at now + 2. Without a clip, the end is now, so IsPlaying is
// false at once unless the source loops.
void HeadlessAudio::Play(AudioSource& source) {
    double length = source.clip && source.Pitch() > 0 ? source.clip->Duration() / source.Pitch() : 0;
    playingUntil[&source] = source.Loop() ? std::numeric_limits<double>::infinity() : now + length;
}

void HeadlessAudio::PlayOneShot(AudioSource&, const AudioClip&, float) {
    ++oneShots;
}

bool HeadlessAudio::IsPlaying(const AudioSource& source) const {
    auto found = playingUntil.find(&source);
    return found != playingUntil.end() && now < found->second;
}

double HeadlessBackend::FrameDelta() {
    // The first frame is at time 0; the clock advances from the second on.
    if (!first)
        elapsed += FrameStep;
    first = false;
    return FrameStep;
}
