#pragma once
#include "engine/Math.h"

#include <glm/glm.hpp>

class Camera;

// The world is left-handed (+z forward); GL's eye space looks down -z. The view matrix mirrors z
// so that a camera looking along +z keeps +x on its right.
glm::mat4 ViewMatrix(Vec3 cameraPosition, Quat cameraRotation);
glm::mat4 ProjectionMatrix(const Camera& camera, float aspect);
glm::mat4 ModelMatrix(Vec3 position, Quat rotation);
