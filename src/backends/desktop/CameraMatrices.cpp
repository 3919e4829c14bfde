/*
 * Builds the matrices that place objects, view them from a camera and project them. The view is
 * the inverse of the camera's own model matrix with z then mirrored, and the projection clamps its
 * inputs first.
 */
#include "backends/desktop/CameraMatrices.h"

#include "engine/Rendering.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

glm::mat4 ModelMatrix(Vec3 position, Quat rotation) {
    return glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
}

glm::mat4 ViewMatrix(Vec3 cameraPosition, Quat cameraRotation) {
    glm::mat4 mirrorZ = glm::scale(glm::mat4(1), Vec3(1, 1, -1));
    return mirrorZ * glm::inverse(ModelMatrix(cameraPosition, cameraRotation));
}

glm::mat4 ProjectionMatrix(const Camera& camera, float aspect) {
    float nearClip = std::max(camera.nearClip, 1e-4f);
    // Far stays beyond near, since equal planes would divide by zero in the depth terms.
    float farClip = std::max(camera.farClip, nearClip * 1.001f);
    aspect = std::max(aspect, 1e-4f);
    float fov = std::clamp(camera.VerticalFieldOfView(aspect), 1.0f, 179.0f);
    glm::mat4 projection = glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
    // A view moved up or down on the screen (the window's top and bottom unequal).
    ViewWindow window = camera.Window(aspect);
    // glm::perspective leaves this term zero; top 0.3 and bottom -0.1 give 0.2 / 0.4 = 0.5.
    projection[2][1] = (window.top + window.bottom) / (window.top - window.bottom);
    return projection;
}
