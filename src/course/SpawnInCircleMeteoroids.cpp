/*
 * Builds two rings around the spawner's position on start, the second at twice the radius of the
 * first. OnStart sets the count, radius and centre before anything else because both ring methods
 * read them, and builds nothing when the template is missing.
 */
#include "course/SpawnInCircleMeteoroids.h"

#include "course/SpawnInCircle.h"
#include "engine/Random.h"

void SpawnInCircleMeteoroids::OnStart() {
    pieceCount = 10;
    radius = 75;
    centerPos = GetTransform().Position();
    if (!HasRingTemplate(Owner(), prefab))
        return;
    InstantiateCircle();
    InstantiateCircle2();
}

void SpawnInCircleMeteoroids::InstantiateCircle() {
    SpawnRing(Owner(), prefab, pieceCount, static_cast<float>(radius), centerPos, [this] { return CopyZ(); });
}

void SpawnInCircleMeteoroids::InstantiateCircle2() {
    SpawnRing(Owner(), prefab, pieceCount, static_cast<float>(radius * 2), centerPos,
              [this] { return CopyZ(); });
}

// The spawner's current z, moved by -25 to 24 units, drawn anew for each copy.
float SpawnInCircleMeteoroids::CopyZ() {
    return GetTransform().Position().z + static_cast<float>(GetRandom().Range(-25, 25));
}
