/*
 * Searches for the nearest object tagged "Enemy" and, on start, logs its name or that there is
 * none.
 */
#include "course/FindClosestEnemy.h"
#include "vocabulary/Tags.h"

#include "engine/Log.h"

GameObject* FindClosestEnemy::FindClosestEnemyFunction() const {
    return FindNearestWithTag(tag::Enemy);
}

void FindClosestEnemy::OnStart() {
    GameObject* closest = FindClosestEnemyFunction();
    GetLog().Info(closest ? closest->Name() : "No object is tagged \"Enemy\"");
}
