/*
 * Checks for a template and places copies of it evenly around a circle. Callers run
 * HasRingTemplate first, which logs a missing template once; SpawnRing then places the copies one
 * by one and stops at the first that cannot be made.
 */
#include "course/SpawnInCircle.h"

#include "engine/World.h"

bool HasRingTemplate(GameObject& spawner, const std::string& prefab) {
    World& world = spawner.GetWorld();
    if (world.HasTemplate(prefab))
        return true;
    world.GetLog().Error("\"" + spawner.Name() + "\" builds no ring: no template at the resource path \"" +
                         prefab + "\"");
    return false;
}

void SpawnRing(GameObject& spawner, const std::string& prefab, int pieceCount, float ringRadius, Vec3 centre,
               const std::function<float()>& copyZ) {
    if (pieceCount <= 0)
        return;
    float step = 360.0f / static_cast<float>(pieceCount);
    for (int i = 0; i < pieceCount; ++i) {
        // Ten pieces give steps of 36 degrees. The same rotation yields the outward direction and
        // the copy's own orientation.
        Quat rotation = AngleAxis(step * static_cast<float>(i), axis::Forward);
        Vec3 direction = rotation * axis::Up;
        // copyZ is called once per copy, so a random source gives each its own depth.
        Vec3 position = Vec3(centre.x, centre.y, copyZ()) + direction * ringRadius;
        GameObject* copy = spawner.GetWorld().Instantiate(prefab);
        if (!copy)
            return;
        Transform& placement = copy->GetTransform();
        placement.SetPosition(position);
        placement.SetRotation(rotation);
        placement.SetParent(&spawner.GetTransform(), true);
    }
}
