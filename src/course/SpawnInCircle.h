#pragma once
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <functional>
#include <string>

// Rings of template copies around a spawner, in the plane across the course's z axis.

// True when the template exists; otherwise one error line says which is missing.
bool HasRingTemplate(GameObject& spawner, const std::string& prefab);

// Copy i stands 360 / pieceCount × i degrees about +z from straight above the centre, toward -x,
// its up axis pointing away from the centre, at the z that copyZ gives it, and is hung under
// the spawner keeping its world placement. Nothing is placed for a count of 0 or less.
void SpawnRing(GameObject& spawner, const std::string& prefab, int pieceCount, float ringRadius, Vec3 centre,
               const std::function<float()>& copyZ);
