/*
 * Builds one flat ring on start, once the count, radius and centre that InstantiateCircle reads
 * are set and the template is found.
 */
#include "course/SpawnInCircleTrails.h"

#include "course/SpawnInCircle.h"

void SpawnInCircleTrails::OnStart() {
    pieceCount = 100;
    radius = 20;
    centerPos = GetTransform().Position();
    if (HasRingTemplate(Owner(), prefab))
        InstantiateCircle();
}

void SpawnInCircleTrails::InstantiateCircle() {
    SpawnRing(Owner(), prefab, pieceCount, static_cast<float>(radius), centerPos,
              [this] { return centerPos.z; });
}
