/*
 * Compares the life count with the previous frame's to catch the drop to one life, then lets a
 * timer, the game-over flag and a tag search decide whether a pickup may be placed. TryPlacePickup
 * chooses the spot from the gates ahead.
 */
#include "course/PointsSpawner.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/Tags.h"

#include "engine/World.h"

#include <algorithm>

void PointsSpawner::OnStart() {
    Player = FindWithTag(tag::Player);
}

void PointsSpawner::DrawNextTime() {
    nextTime = Time().Now() + GetRandom().Range(minimumSeconds, maximumSeconds);
}

void PointsSpawner::OnFrame() {
    bool wasAtOneLife = atOneLife;
    atOneLife = game::Life == 1;
    // The wait runs from the drop to one life: a pickup at the very drop would be no chance at all.
    if (atOneLife && !wasAtOneLife)
        DrawNextTime();
    if (!atOneLife || game::GameOver || Time().Now() < nextTime)
        return;
    // A pickup still present or a failed placement leaves nextTime in the past, so the check
    // repeats on the next frame.
    if (FindWithTag(tag::Points) || !TryPlacePickup())
        return;
    DrawNextTime();
}

bool PointsSpawner::TryPlacePickup() {
    GameObject* craft = Player.Get();
    if (!craft)
        return false;
    float craftZ = craft->GetTransform().Position().z;
    std::vector<Vec3> ahead;
    for (Interned gates : {tag::Waypoint, tag::CheckpointUncleared})
        for (GameObject* gate : FindAllWithTag(gates))
            if (gate->GetTransform().Position().z > craftZ + minimumAhead)
                ahead.push_back(gate->GetTransform().Position());
    if (ahead.size() < 2)
        return false;
    // The list is grouped by tag, not ordered by distance, so the two lowest z values are brought
    // to the front. Gates at z 100 and 150 put the pickup at z 125.
    std::partial_sort(ahead.begin(), ahead.begin() + 2, ahead.end(),
                      [](Vec3 a, Vec3 b) { return a.z < b.z; });
    GameObject* pickup = GetWorld().Instantiate(prefab);
    if (!pickup)
        return false;
    pickup->GetTransform().SetPosition((ahead[0] + ahead[1]) * 0.5f);
    return true;
}
