#pragma once
// Keys of the integers kept across runs.
namespace stored {
inline constexpr const char* SelectedMode = "SelectedMode";
inline constexpr const char* InvertedControls = "InvertedControls";
inline constexpr const char* BestScore = "BestScore";
} // namespace stored
