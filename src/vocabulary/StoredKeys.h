#pragma once
// Keys of the integers kept across runs.
namespace stored {
inline constexpr const char* SelectedMode = "SelectedMode";
inline constexpr const char* InvertedControls = "InvertedControls";
inline constexpr const char* BestScore = "BestScore";
// The daily course's best, apart from the endless game's, and its day (days since 1970-01-01).
inline constexpr const char* DailyBestScore = "DailyBestScore";
inline constexpr const char* DailyBestDay = "DailyBestDay";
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
inline constexpr const char* FullscreenKind = "FullscreenKind";   // 0 borderless, 1 a mode of its own
inline constexpr const char* FullscreenWidth = "FullscreenWidth"; // 0: the display's own mode
inline constexpr const char* FullscreenHeight = "FullscreenHeight";
inline constexpr const char* Display = "Display"; // the display's index, from 0
inline constexpr const char* VsyncOff = "VsyncOff";
inline constexpr const char* FrameCap = "FrameCap"; // frames a second; 0 the game's 60, -1 unlimited
inline constexpr const char* FpsCounter = "FpsCounter";
// The player's bindings by action (steer left, steer right, pause, confirm, back): 0 the default,
// -1 nothing, else the button's number.
inline constexpr const char* BoundKey[] = {"KeySteerLeft", "KeySteerRight", "KeyPause", "KeyConfirm",
                                           "KeyBack"};
inline constexpr const char* BoundSecondKey[] = {"SecondKeySteerLeft", "SecondKeySteerRight",
                                                 "SecondKeyPause", "SecondKeyConfirm", "SecondKeyBack"};
inline constexpr const char* BoundPadButton[] = {"PadSteerLeft", "PadSteerRight", "PadPause", "PadConfirm",
                                                 "PadBack"};
} // namespace stored
