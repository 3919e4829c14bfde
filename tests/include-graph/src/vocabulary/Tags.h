#pragma once
namespace tag {
inline const Interned Waypoint{"Waypoint"};
} // namespace tag
