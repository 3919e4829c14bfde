#pragma once
#include "engine/Options.h"
#include "vocabulary/Scenes.h"

class World;
class GameObject;

struct SceneSettings {
    bool keyboardControl = true; // false: steer by touch, or the mouse as a single touch
    Options options;             // the launch options that authoring looks at (capture tools)
};

// Registers the splash, title and game scenes and the templates they use.
void AddScenes(World& world, const SceneSettings& settings);

void BuildSplashScene(World& world);
void BuildTitleScene(World& world);
void BuildGameScene(World& world, const SceneSettings& settings);
void BuildIconScene(World& world);

// The object that holds the app together (frame rate, sign-in, adverts), made by whichever scene
// the run starts in and kept through every load.
void EnsureAppObject(World& world);
