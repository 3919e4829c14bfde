/*
 * Builds and takes apart rotations, and steps vectors and numbers within limits. ToEuler undoes
 * FromEuler up to the choice of equivalent angles. LookRotation and RotateTowards turn to
 * AnyPerpendicular where a cross product vanishes, since normalizing it would give NaN.
 */
#include "engine/Math.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float Epsilon = 1e-6f;

// Takes a unit v. With |x| at 0.9 or more, |y| is at most about 0.44, so Up is far from parallel
// to it.
Vec3 AnyPerpendicular(Vec3 v) {
    Vec3 other = std::abs(v.x) < 0.9f ? axis::Right : axis::Up;
    return glm::normalize(glm::cross(v, other));
}
} // namespace

Quat AngleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat FromEuler(Vec3 degrees) {
    return AngleAxis(degrees.y, axis::Up) * AngleAxis(degrees.x, axis::Right) *
           AngleAxis(degrees.z, axis::Forward);
}

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -90 becomes 270; a tiny negative such as -1e-9 rounds up to 360
    // itself, which the return turns into 0.
    if (wrapped < 0)
        wrapped += 360.0f;
    // Adding 0 turns a negative zero into zero.
    return wrapped >= 360.0f ? 0.0f : wrapped + 0.0f;
}

Vec3 ToEuler(Quat rotation) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    Vec3 right = m[0], up = m[1], forward = m[2];
    // The third column's y is minus the sine of the pitch; rounding can carry it past 1, where
    // asin gives NaN.
    float sinPitch = std::clamp(-forward.y, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float heading, roll;
    if (std::abs(sinPitch) < 0.99999f) {
        heading = std::atan2(forward.x, forward.z);
        roll = std::atan2(right.y, up.y);
    } else {
        // Looking straight up or down: heading and roll turn about the same axis; keep it all in heading.
        heading = std::atan2(-right.z, right.x);
        roll = 0;
    }
    return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(heading)),
            WrapDegrees(glm::degrees(roll))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::length(forward) < Epsilon)
        return Quat(1, 0, 0, 0);
    Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < Epsilon)
        x = AnyPerpendicular(z);
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxLengthChange) {
    float currentLength = glm::length(current);
    float targetLength = glm::length(target);
    // A near-zero vector has no direction to turn, so it moves in a straight line by the length
    // limit.
    if (currentLength < Epsilon || targetLength < Epsilon)
        return MoveTowards(current, target, maxLengthChange);
    Vec3 from = current / currentLength, to = target / targetLength;
    float angle = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
    float length =
        currentLength + std::clamp(targetLength - currentLength, -maxLengthChange, maxLengthChange);
    if (angle <= maxRadians)
        return to * length;
    // Opposite vectors have no single great circle between them, so any perpendicular axis serves.
    Vec3 turnAxis = glm::cross(from, to);
    turnAxis = glm::length(turnAxis) < Epsilon ? AnyPerpendicular(from) : glm::normalize(turnAxis);
    return glm::angleAxis(maxRadians, turnAxis) * from * length;
}

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDistance) {
    Vec3 delta = to - from;
    float distance = glm::length(delta);
    if (distance <= maxDistance || distance < Epsilon)
        return to;
    return from + delta / distance * maxDistance;
}

float SquaredDistance(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return glm::dot(d, d);
}

float PingPong(float t, float length) {
    if (length <= 0)
        return 0;
    // With length 2, t = 3 gives 2 - |3 - 2| = 1, and t = -1 wraps to 3 and gives the same.
    float cycle = std::fmod(t, 2 * length);
    if (cycle < 0)
        cycle += 2 * length;
    return length - std::abs(cycle - length);
}
