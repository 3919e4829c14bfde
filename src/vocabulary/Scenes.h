#pragma once
// The scenes by build index.
namespace scene {
inline constexpr int Splash = 0;
inline constexpr int Title = 1;
inline constexpr int Game = 2;
inline constexpr int Icon = 3; // the page's icon: the title's rock and its ring, nothing else
} // namespace scene
