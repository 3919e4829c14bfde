/*
 * Supplies the hooks through which the trace writes the game's state, picks the objects worth
 * listing and adds the parts of gates. The state hook keeps a reference to the world, so the hooks
 * must not outlive it.
 */
#include "shell/GameTrace.h"
#include "vocabulary/Tags.h"

#include "engine/Json.h"
#include "engine/World.h"
#include "rules/ScoringScript.h"
#include "vocabulary/GameWide.h"

namespace {
// The prefix alone has 8 letters, so an object named just "Waypoint" is no gate while "Waypoint3"
// is.
bool IsGate(const GameObject& object) {
    return object.Name().starts_with("Waypoint") && object.Name().size() > 8;
}

// The colour set is the rules behaviour's own; 0 while no game scene is loaded.
int ColorSetOf(const World& world) {
    for (GameObject* object : world.Objects())
        if (auto* rules = object->Get<ScoringScript>())
            return rules->ColorSet;
    return 0;
}

void WriteState(const World& world, JsonWriter& json) {
    GameWideFields().Write(json);
    json.Field("ColorSet", ColorSetOf(world));
}

void WriteParts(const GameObject& object, JsonWriter& json) {
    if (!IsGate(object) || object.GetTransform().ChildCount() == 0)
        return;
    const Transform& holder = object.GetTransform().Child(0);
    json.Key("parts").BeginArray();
    // Three values are written whatever the gate holds; a part that does not exist reads false,
    // like an inactive one.
    for (size_t i = 0; i < 3; ++i)
        json.Value(i < holder.ChildCount() && holder.Child(i).Owner().ActiveSelf());
    json.EndArray();
}
} // namespace

TraceHooks GameTraceHooks(const World& world) {
    return {[&world](JsonWriter& json) { WriteState(world, json); },
            [](const GameObject& object) { return object.Tag() != tag::Untagged || IsGate(object); },
            WriteParts};
}
