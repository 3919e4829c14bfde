#pragma once
// The gate vocabulary: the part holder is a gate's first child, parts 0, 1 and 2 its first three.
#include "engine/GameObject.h"

#include "engine/Random.h"

#include <array>
#include <cstddef>

inline constexpr size_t GatePartCount = 3;

GameObject& PartHolder(GameObject& gate);
GameObject& GatePart(GameObject& gate, size_t index);
// Switches a part on or off with its renderer shown exactly when the part is on.
void ShowGatePart(GameObject& gate, size_t index, bool on);
void ArrangeGateParts(GameObject& gate, const std::array<bool, GatePartCount>& on);
// The two-life arrangement: the side bars on, their holder turned by a random yaw across the
// flight line.
void ArmForTwoLives(GameObject& gate, Random& random);
