#include "course/FindClosestEnemy.h"

#include "engine/Log.h"

GameObject* FindClosestEnemy::FindClosestEnemyFunction() const {
    return FindNearestWithTag("Enemy");
}

void FindClosestEnemy::OnStart() {
    GameObject* closest = FindClosestEnemyFunction();
    GetLog().Info(closest ? closest->Name() : "No object is tagged \"Enemy\"");
}
