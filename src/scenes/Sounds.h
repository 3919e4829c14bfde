#pragma once
#include "engine/Audio.h"

#include <memory>

// The game's sounds, synthesised on first use (once per process) so that nothing is loaded from disk.
namespace sounds {
std::shared_ptr<const AudioClip> MusicLoop();
std::shared_ptr<const AudioClip> Cleared();
std::shared_ptr<const AudioClip> Uncleared();
std::shared_ptr<const AudioClip> Start();
std::shared_ptr<const AudioClip> Click();

// The music source's volume: with the clips' own levels a game's mix sits near -19 dBFS RMS.
inline constexpr float MusicVolume = 1;
} // namespace sounds
