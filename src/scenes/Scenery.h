#pragma once
#include "scenes/GameMaterials.h"

class GameObject;
class Renderer;
class World;

// The ring copies' templates: "Meteoroid" (a rock in the looks of the four modes) and
// "TrailPiece" (a glowing streak).
void AddRingTemplates(World& world, const ModeMaterials& rockLooks,
                      const std::shared_ptr<Material>& streakLook);

// Rings of meteoroids and of light streaks around the flight line, recycled ahead of the craft.
// Returns the renderer of the meteoroid template's look, whose material every copy shares.
Renderer& AddScenery(World& world, GameObject& craft, const GameMaterials& looks);
