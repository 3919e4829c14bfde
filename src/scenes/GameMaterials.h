#pragma once
// The materials of the four visual modes: for each look, the normal material and its three
// wireframe twins. The colour sets tint them; SelectMaterial picks one per object.
#include "engine/Material.h"

#include <array>
#include <memory>

struct ModeMaterials {
    std::array<std::shared_ptr<Material>, 4> byMode; // 0 normal, 1 to 3 wireframe
    const std::shared_ptr<Material>& operator[](int mode) const { return byMode[mode]; }
};

struct GameMaterials {
    ModeMaterials follower;         // "_Color" from the colour sets
    ModeMaterials meteoritePlayer;  // the craft: grey at rest, flashing on clears
    ModeMaterials meteoriteSpawned; // scenery rocks: "_EmissionColor" / "_Color"
    std::shared_ptr<Material> followerParticles;
    std::shared_ptr<Material> trail;
    std::shared_ptr<Material> spheres;
    std::shared_ptr<Material> pickupGlow;
};

GameMaterials MakeGameMaterials();

class GameObject;
// Gives the object a SelectMaterial that picks its material of the stored visual mode.
void ChooseByMode(GameObject& object, const ModeMaterials& materials);
