#pragma once
// Sizes of the authored objects that contacts depend on (world units).
namespace dimensions {
inline constexpr float CraftTriggerRadius = 2.5f;
// The craft's trigger trails it by this much: the craft clears a gate, and turns for the next one,
// only once its spheres are past the bars. The gate's own trigger stays on its plane, where the
// follower flies through it at whatever slant it comes in.
inline constexpr float CraftTriggerBehind = 4.8f;
inline constexpr float SphereRadius = 1.0f;
inline constexpr float SphereOffset = 3.0f; // the spheres' local x, either side of the craft
inline constexpr float GateTriggerSize = 11.0f;
inline constexpr float GateTriggerDepth = 1.0f;
// The gate: a square frame around its trigger; the part holder stands in the frame's opening.
inline constexpr float GateFrameSize = 14.0f;
inline constexpr float GateFrameBarWidth = 1.5f;
// An obstacle part is a bar across the opening: long along the holder's z, thin across it (x) and
// along the flight line (y). Parts 0 and 1 stand in the side lanes, part 2 in the middle one, so
// that at one life each blocks the lane of one sphere place (-3, 0, +3) and leaves the others
// 1.25 units of room; at two lives parts 0 and 1 leave a gap that the rolled pair fits through.
inline constexpr float ObstacleWidth = 1.5f;
inline constexpr float ObstacleDepth = 1.0f;
inline constexpr float ObstacleLength = GateTriggerSize;
inline constexpr float LaneOffset = SphereOffset;
inline constexpr float FollowerRadius = 1.5f;
inline constexpr float PointsRadius = 1.5f;
// The fastest anything flies: the top level-up speed at one life.
inline constexpr float TopSpeed = 85.0f * 1.25f;
} // namespace dimensions
