#pragma once
// Sizes of the authored objects that contacts depend on (world units).
namespace dimensions {
inline constexpr float CraftTriggerRadius = 2.5f;
inline constexpr float SphereRadius = 1.0f;
inline constexpr float SphereOffset = 3.0f; // the spheres' local x, either side of the craft
inline constexpr float GateTriggerSize = 11.0f;
inline constexpr float GateTriggerDepth = 1.0f;
// The fastest anything flies: the top level-up speed at one life.
inline constexpr float TopSpeed = 85.0f * 1.25f;
} // namespace dimensions
