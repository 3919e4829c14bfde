#pragma once
// The course's templates: the gate at the resource path "Waypoint" and the points pickup at
// "Points". Each registration makes its materials once; every instance shares them, so the colour
// sets tint all gates or all pickups at once.
#include "engine/Material.h"

#include <memory>

class World;

struct GateMaterials {
    std::shared_ptr<Material> frame;    // the gate's square frame
    std::shared_ptr<Material> obstacle; // the three obstacle parts
    // Their rims, drawn only while these are opaque.
    std::shared_ptr<Material> frameRim;
    std::shared_ptr<Material> obstacleRim;
};

// A gate: root with its WaypointScript, the tag "Waypoint" and a trigger across its opening; the
// part holder as its first child, turned -90 about x so that the holder's up axis runs along the
// flight line; three obstacle bars under it, switched off until the follower arms the gate. The
// frame and each bar have a rim behind them (Rim).
GateMaterials AddGateTemplate(World& world);

// A points pickup: tagged "Points", a trigger sphere, a PointsCollisionScript and a glowing ball.
std::shared_ptr<Material> AddPointsTemplate(World& world);
