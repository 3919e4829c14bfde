#pragma once
// The world's conventions, written once: left-handed, y up, +z forward; Euler angles in degrees
// composed R = Ry * Rx * Rz (roll, then pitch, then heading).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

namespace axis {
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
} // namespace axis

Quat AngleAxis(float degrees, Vec3 axis);
Quat FromEuler(Vec3 degrees);
// Each angle in [0, 360).
Vec3 ToEuler(Quat rotation);
Quat LookRotation(Vec3 forward, Vec3 up = axis::Up);
// Turns current toward target along the great circle by at most maxRadians; the length moves
// toward the target's by at most maxLengthChange (0 keeps it).
Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxLengthChange);
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDistance);
float WrapDegrees(float degrees);
float SquaredDistance(Vec3 a, Vec3 b);
float PingPong(float t, float length);

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};
