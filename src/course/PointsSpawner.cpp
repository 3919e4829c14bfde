#include "course/PointsSpawner.h"

#include "engine/World.h"
#include "rules/ScoringScript.h"

#include <algorithm>

void PointsSpawner::OnStart() {
    Player = FindWithTag("Player");
}

void PointsSpawner::DrawNextTime() {
    nextTime = Time().Now() + GetRandom().Range(minimumSeconds, maximumSeconds);
}

void PointsSpawner::OnFrame() {
    bool wasAtOneLife = atOneLife;
    atOneLife = ScoringScript::Life == 1;
    // The wait runs from the drop to one life: a pickup at the very drop would be no chance at all.
    if (atOneLife && !wasAtOneLife)
        DrawNextTime();
    if (!atOneLife || ScoringScript::GameOver || Time().Now() < nextTime)
        return;
    if (FindWithTag("Points") || !TryPlacePickup())
        return;
    DrawNextTime();
}

bool PointsSpawner::TryPlacePickup() {
    GameObject* craft = Player.Get();
    if (!craft)
        return false;
    float craftZ = craft->GetTransform().Position().z;
    std::vector<Vec3> ahead;
    for (const char* tag : {"Waypoint", "Checkpoint uncleared"})
        for (GameObject* gate : FindAllWithTag(tag))
            if (gate->GetTransform().Position().z > craftZ + minimumAhead)
                ahead.push_back(gate->GetTransform().Position());
    if (ahead.size() < 2)
        return false;
    std::partial_sort(ahead.begin(), ahead.begin() + 2, ahead.end(),
                      [](Vec3 a, Vec3 b) { return a.z < b.z; });
    GameObject* pickup = GetWorld().Instantiate(prefab);
    if (!pickup)
        return false;
    pickup->GetTransform().SetPosition((ahead[0] + ahead[1]) * 0.5f);
    return true;
}
