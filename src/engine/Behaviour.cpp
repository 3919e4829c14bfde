/*
 * Gives a behaviour its world's clock, input, store, log, random numbers and GUI, and its searches
 * by tag. Each call goes through GetWorld afresh, and no result is kept here.
 */
#include "engine/Behaviour.h"

#include "engine/World.h"

void Behaviour::OnEnabledChanged() {
    GetWorld().LivenessChanged();
}

void Behaviour::StartSequence(Sequence sequence) {
    // The sequence is moved in and started under the owning object, not under this one behaviour.
    GetWorld().Sequences().Start(std::move(sequence), Owner());
}

const Clock& Behaviour::Time() const {
    return GetWorld().GetClock();
}
Input& Behaviour::GetInput() const {
    return GetWorld().GetInput();
}
Store& Behaviour::GetStore() const {
    return GetWorld().GetStore();
}
Log& Behaviour::GetLog() const {
    return GetWorld().GetLog();
}
Random& Behaviour::GetRandom() const {
    return GetWorld().GetRandom();
}
Gui& Behaviour::GetGui() const {
    return GetWorld().GetGui();
}

GameObject* Behaviour::FindWithTag(Interned tag) const {
    return GetWorld().FindWithTag(tag);
}

GameObject* Behaviour::FindNearestWithTag(Interned tag) const {
    return GetWorld().FindNearestWithTag(tag, GetTransform().Position());
}

std::vector<GameObject*> Behaviour::FindAllWithTag(Interned tag) const {
    return GetWorld().FindAllWithTag(tag);
}
