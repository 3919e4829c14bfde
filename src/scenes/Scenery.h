#pragma once

class GameObject;
class Renderer;
class World;
struct GameMaterials;

// Rings of meteoroids and of light streaks around the flight line, recycled ahead of the craft.
// Returns the renderer of the meteoroid template's look, whose material every copy shares.
Renderer& AddScenery(World& world, GameObject& craft, const GameMaterials& looks);
