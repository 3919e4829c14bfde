#pragma once
// Keys of the integers kept across runs.
namespace stored {
inline constexpr const char* SelectedMode = "SelectedMode";
inline constexpr const char* InvertedControls = "InvertedControls";
inline constexpr const char* BestScore = "BestScore";
} // namespace stored

// The desktop's settings, kept beside them. An absent key reads 0, so each one's 0 is its default.
namespace stored {
inline constexpr const char* MusicVolumeDown = "MusicVolumeDown";     // steps of 10 below full volume
inline constexpr const char* EffectsVolumeDown = "EffectsVolumeDown"; // the same for the effects
inline constexpr const char* Fullscreen = "Fullscreen";
inline constexpr const char* ReduceFlashing = "ReduceFlashing";
// 0: the frame governor's choice, 1: the 3D scene one sample a pixel, 2: always multisampled
inline constexpr const char* SmoothEdgesOff = "SmoothEdgesOff";
inline constexpr const char* VibrationOff = "VibrationOff"; // 1: no buzz on a lost life or a level-up
inline constexpr const char* NoticeShown = "PhotosensitivityNoticeShown";
inline constexpr const char* HintShown = "ControlsHintShown";
inline constexpr const char* WindowWidth = "WindowWidth"; // the last windowed size, in window units
inline constexpr const char* WindowHeight = "WindowHeight";
} // namespace stored
