#pragma once
#include <cstddef>
#include <string>

// A name as the boards show it: valid UTF-8 only, no control characters, no surrounding spaces,
// at most MaxNameLength characters; "Player" when nothing is left.
std::string CleanPlayerName(const std::string& name);

inline constexpr size_t MaxNameLength = 20;
