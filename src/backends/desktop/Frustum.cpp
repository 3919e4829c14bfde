#include "backends/desktop/Frustum.h"

namespace {
// Rounding must never hide a mesh at an edge: each sphere is taken a little larger (world units, and
// a share of its radius).
constexpr float Slack = 0.01f;
} // namespace

Frustum::Frustum(const glm::mat4& m) {
    glm::vec4 rows[4];
    for (int i = 0; i < 4; ++i)
        rows[i] = {m[0][i], m[1][i], m[2][i], m[3][i]};
    // Left, right, bottom, top, near, far: clip space's -w <= x, y, z <= w.
    for (int axis = 0; axis < 3; ++axis) {
        planes[2 * axis] = rows[3] + rows[axis];
        planes[2 * axis + 1] = rows[3] - rows[axis];
    }
    for (glm::vec4& plane : planes) {
        float length = glm::length(glm::vec3(plane));
        plane = length > 0 ? plane / length : glm::vec4(0, 0, 0, 1);
    }
}

bool Frustum::MayShow(Vec3 center, float radius) const {
    for (const glm::vec4& plane : planes)
        if (glm::dot(glm::vec3(plane), center) + plane.w < -(radius * (1 + Slack) + Slack))
            return false;
    return true;
}
