#pragma once
#include "engine/Options.h"

class World;
class GameObject;

struct SceneSettings {
    bool keyboardControl = true; // false: steer by touch, or the mouse as a single touch
    Options options;             // the launch options that authoring looks at (capture tools)
};

namespace scene {
inline constexpr int Splash = 0;
inline constexpr int Title = 1;
inline constexpr int Game = 2;
inline constexpr int Icon = 3; // the page's icon: the title's rock and its ring, nothing else
} // namespace scene

// Registers the splash, title and game scenes and the templates they use.
void AddScenes(World& world, const SceneSettings& settings);

void BuildSplashScene(World& world);
void BuildTitleScene(World& world);
void BuildGameScene(World& world, const SceneSettings& settings);
void BuildIconScene(World& world);

// The object that holds the app together (frame rate, sign-in, adverts), made by whichever scene
// the run starts in and kept through every load.
void EnsureAppObject(World& world);
