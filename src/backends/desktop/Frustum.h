#pragma once
#include "engine/Math.h"

#include <glm/glm.hpp>

#include <array>

// The six planes of what a view-projection matrix shows, to leave out meshes that cannot show.
class Frustum {
  public:
    explicit Frustum(const glm::mat4& viewProjection);
    // False only when the whole sphere lies outside one of the planes.
    bool MayShow(Vec3 center, float radius) const;

  private:
    std::array<glm::vec4, 6> planes; // unit normal toward the inside, and the offset
};
