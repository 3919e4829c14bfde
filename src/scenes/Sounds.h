#pragma once
#include "platform/Audio.h"

#include <memory>

// The game's sounds, synthesised on first use (once per process) so that nothing is loaded from disk.
namespace sounds {
std::shared_ptr<const AudioClip> MusicLoop();
std::shared_ptr<const AudioClip> Cleared();
std::shared_ptr<const AudioClip> Uncleared();
std::shared_ptr<const AudioClip> Start();
} // namespace sounds
