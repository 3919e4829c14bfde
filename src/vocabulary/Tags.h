#pragma once
// The game's object tags, interned once.
#include "engine/GameObject.h"
#include "engine/Interned.h"

namespace tag {
inline const Interned Untagged = GameObject::UntaggedTag();
inline const Interned MainCamera{"MainCamera"};
inline const Interned Player{"Player"};                            // the craft
inline const Interned PlayerSphere{"PlayerSphere"};                // the craft's collider
inline const Interned Waypoint{"Waypoint"};                        // a gate the follower has not reached yet
inline const Interned CheckpointUncleared{"Checkpoint uncleared"}; // reached by the follower
inline const Interned CheckpointCleared{"Checkpoint cleared"};     // flown through by the craft
inline const Interned Obstacle{"Obstacle"};                        // a gate's part
inline const Interned Points{"Points"};                            // the points pickup
inline const Interned Enemy{"Enemy"};
inline const Interned ClearedSound{"ClearedSound"};
inline const Interned UnclearedSound{"UnclearedSound"};
} // namespace tag
