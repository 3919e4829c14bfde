#pragma once
// The screens' look: the skin with its three styles and every image the screens draw, generated
// in code so that nothing is loaded from disk; and the direction-arrow markers of a gate part.
#include "engine/Gui.h"
#include "engine/Material.h"
#include "engine/Math.h"

#include <memory>

class Camera;
class GameObject;
class GUI_Game;
class World;

namespace screenart {
// "MyStyleCenter", "MyStyleLeft" and "MyStyleRight", white text, outlined where asked. A fresh skin
// for each screen.
std::shared_ptr<GuiSkin> Skin(bool outlined = false);

// The mode selector for the colour schemes 1 (normal and wireframe 1), 2 and 3: a 7:1 pill.
std::shared_ptr<Texture> ModeSelector(int scheme);
// The daily course's button on the title, the same pill under a name of its own.
std::shared_ptr<Texture> DailyCourseButton(int scheme);
// The fraction of the selector's width at each end that its round caps take from a text over it.
inline constexpr float ModeSelectorTextInset = 16.0f / 448;
// White icons, coloured by the GUI tint.
std::shared_ptr<Texture> ControlsToggle(bool inverted);
std::shared_ptr<Texture> LeaderboardIcon();
std::shared_ptr<Texture> BackArrowIcon();
std::shared_ptr<Texture> GearIcon();
// A small sphere, for the lives left.
std::shared_ptr<Texture> LifeIcon();
// The roll that a touch on that side of the screen gives, as a curved arrow.
std::shared_ptr<Texture> SteeringHint(bool inverted, bool leftSide);
// An 11:1 pill; the prompt's text is drawn over it in the camera's background colour.
std::shared_ptr<Texture> WatchAdPanel();
// The fraction of the panel's width at each end that its play marks take, with a margin.
inline constexpr float WatchAdPanelTextInset = 64.0f / 704;
// A white arrow pointing along +x, tinted by its sprite renderer.
std::shared_ptr<Texture> ArrowSprite();

// Gives the in-game display its skin, images and camera.
void DressGameDisplay(GUI_Game& display, Camera& camera);

struct ArrowMarkerLook {
    Vec3 spritePosition{0, 0, 1}; // relative to the part
    Vec3 spriteEuler{0, 0, 0};    // the sprite's image points along its own +x
    Vec2 spriteSize{1.5f, 1.5f};
    float triangleSize = 0.4f;
    // The triangles' turn on their part (Triangle-L is rolled half a turn more, to point along -x),
    // and how far their mesh stands off their origin along their own z, out of the part's body.
    Vec3 triangleEuler{0, 0, 0};
    float triangleLift = 0;
    std::shared_ptr<Material> triangleMaterial; // null: the renderer's default look
};
// Builds, under a part of a gate, an arrow sprite with ArrowSpriteScript and the triangles
// "Triangle-L" and "Triangle-R" with ArrowTriangleScript, all hidden until one life is left.
// The part must have a renderer, its parent must be the gate's part holder, and the holder's
// third child (part 2) must have a renderer too.
void AddArrowMarkers(World& world, GameObject& part, const ArrowMarkerLook& look = {});
} // namespace screenart
