#include "course/FindClosestEnemy.h"

#include "platform/Log.h"

#include <limits>

GameObject* FindClosestEnemy::FindClosestEnemyFunction() const {
    GameObject* closest = nullptr;
    float closestDistance = std::numeric_limits<float>::infinity();
    Vec3 here = GetTransform().Position();
    for (GameObject* enemy : FindAllWithTag("Enemy")) {
        float distance = SquaredDistance(enemy->GetTransform().Position(), here);
        if (distance < closestDistance) {
            closestDistance = distance;
            closest = enemy;
        }
    }
    return closest;
}

void FindClosestEnemy::OnStart() {
    GameObject* closest = FindClosestEnemyFunction();
    GetLog().Info(closest ? closest->Name() : "No object is tagged \"Enemy\"");
}
