#include "craft/Craft.h"
#include "vocabulary/Tags.h"

// "Waypoint" in a comment and tag::Waypoint are fine; the literals below are not.
void Craft() {
    gate.SetTag(tag::Waypoint);
    gate.SetTag("Waypoint");
    material.SetColor("_Color", colors::White);
    world.LoadScene(2);
}
