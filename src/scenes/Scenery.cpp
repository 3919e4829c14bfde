/*
 * Surrounds the flight line with rings of rocks and light streaks that are reused as the craft
 * advances. AddScenery first registers the templates, then places the ring spawners, which refer
 * to those templates by name. Four sets at an even spacing form a loop as long as the span given
 * to KeepAhead, so a passed ring can rejoin at the far end. Meshes and materials are made once and
 * shared by the copies.
 */
#include "scenes/Scenery.h"

#include "course/SpawnInCircleMeteoroids.h"
#include "course/SpawnInCircleTrails.h"
#include "engine/World.h"
#include "looks/KeepAhead.h"
#include "scenes/GameMaterials.h"

namespace {
constexpr int RingSets = 4;
constexpr float RingSpacing = 220;

// A ring spawner ahead of the craft that jumps ahead again once the craft has passed it.
template <class Spawner>
void PlaceRing(World& world, GameObject& craft, const char* name, const char* prefab, float ahead) {
    // Creates the spawner relative to where the craft stands now, so the craft must be in its
    // starting place before this runs.
    GameObject& ring = world.Create(name);
    ring.GetTransform().SetPosition(craft.GetTransform().Position() + Vec3(0, 0, ahead));
    ring.Add<Spawner>().prefab = prefab;
    auto& keep = ring.Add<KeepAhead>();
    keep.target = &craft;
    // Four sets of 220 make a span of 880. The first rock ring, 120 ahead, moved by that much
    // lands at 1000, which is 220 past the last one at 780, so the spacing survives the jump.
    // Changing the count or spacing adjusts this too.
    keep.span = RingSpacing * RingSets;
}
} // namespace

void AddRingTemplates(World& world, const ModeMaterials& rockLooks,
                      const std::shared_ptr<Material>& streakLook) {
    // Held by a shared pointer so that the template's function, which runs long after this one
    // returns, still owns the five shapes, and copies reuse them instead of building new ones.
    auto rocks = std::make_shared<std::vector<std::shared_ptr<Mesh>>>();
    for (uint32_t seed = 1; seed <= 5; ++seed)
        rocks->push_back(Mesh::Rock(6, seed));
    world.AddTemplate("Meteoroid", [rocks, rockLooks](World& w) -> GameObject& {
        GameObject& rock = w.Create("Meteoroid");
        auto& body = rock.Add<MeshRenderer>();
        // The valid indices are 0 to 4, so Range must leave out its upper bound, the size.
        body.mesh = (*rocks)[w.GetRandom().Range(0, static_cast<int>(rocks->size()))];
        body.sharedMaterial = rockLooks[0];
        ChooseByMode(rock, rockLooks);
        return rock;
    });
    // Long in z, the direction of flight, so the pieces read as streaks of speed.
    auto streak = Mesh::Box({0.3f, 0.3f, 9});
    world.AddTemplate("TrailPiece", [streak, streakLook](World& w) -> GameObject& {
        GameObject& piece = w.Create("TrailPiece");
        auto& body = piece.Add<MeshRenderer>();
        body.mesh = streak;
        body.sharedMaterial = streakLook;
        return piece;
    });
}

Renderer& AddScenery(World& world, GameObject& craft, const GameMaterials& looks) {
    // Streaks wear the follower's normal material and thus change colour with the follower.
    AddRingTemplates(world, looks.meteoriteSpawned, looks.follower[0]);
    for (int i = 0; i < RingSets; ++i) {
        PlaceRing<SpawnInCircleMeteoroids>(world, craft, "Meteoroid Rings", "Meteoroid",
                                           120 + RingSpacing * i);
        // Starts 110 after the rock ring of the same set, halfway to the next: rocks at 120 and
        // 340, streaks at 230 and 450.
        PlaceRing<SpawnInCircleTrails>(world, craft, "Streak Ring", "TrailPiece", 230 + RingSpacing * i);
    }
    // The template's look, for the colour sets to tint; never drawn itself.
    GameObject& prefab = world.Create("Meteoroid Template Look");
    prefab.SetActive(false);
    auto& look = prefab.Add<MeshRenderer>();
    look.sharedMaterial = looks.meteoriteSpawned[0];
    return look;
}
