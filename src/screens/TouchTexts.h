#pragma once
// What the screens say where the game is steered by touch: taps and the two halves of the screen,
// never keys, Escape or a pad. The desktop's own lines stay with their screens.
#include <array>

namespace touchtext {
// The first game's hint, during the still start.
inline constexpr std::array<const char*, 5> Hint{
    "HOLD LEFT OR RIGHT HALF TO STEER", "TWO SPHERES: STEERING ROLLS THEM", "ONE SPHERE: STEERING SHIFTS IT",
    "KEEP BOTH SPHERES OFF THE BARS", "A PICKUP BRINGS A SPHERE BACK"};
// The photosensitivity notice's line about the settings, and how to go on.
inline constexpr const char* NoticeSettings = "IN THE SETTINGS: THE GEAR ON THE TITLE.";
inline constexpr const char* NoticeGoOn = "TAP TO GO ON";
inline constexpr const char* PauseResumes = "TAP BESIDE THE MENU TO RESUME";
inline constexpr const char* SettingsChange = "TAP A ROW TO CHANGE IT";
inline constexpr const char* QuitAgain = "TAP QUIT TO LEAVE";
} // namespace touchtext
