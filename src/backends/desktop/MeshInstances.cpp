/*
 * Collects a model and a normal matrix per instance and feeds them to instanced draws. Add all
 * instances, Upload once, then call Point with a mesh's vertex array bound to choose where its
 * instances start.
 */
#include "backends/desktop/MeshInstances.h"

#include "backends/desktop/CameraMatrices.h"

#include <cstddef>

namespace {
constexpr GLuint ModelColumns = 4, NormalColumns = 8;

void Column(GLuint location, GLint size, size_t offset, GLsizei stride) {
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}
} // namespace

MeshInstances::MeshInstances() {
    glGenBuffers(1, &buffer);
}

MeshInstances::~MeshInstances() {
    glDeleteBuffers(1, &buffer);
}

void MeshInstances::Add(Vec3 position, Quat rotation) {
    glm::mat4 model = ModelMatrix(position, rotation);
    // The inverse transpose keeps normals perpendicular to their surface, and the cut to 3x3 drops
    // the translation.
    instances.push_back({model, glm::mat3(glm::transpose(glm::inverse(model)))});
}

void MeshInstances::Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STREAM_DRAW);
}

void MeshInstances::Point(size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // With packed floats an instance takes 64 + 36 = 100 bytes, so instance 2 starts at byte 200
    // and its normal matrix at 264.
    const size_t start = first * sizeof(Instance);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint c = 0; c < 4; ++c)
        Column(ModelColumns + c, 4, start + offsetof(Instance, model) + c * sizeof(glm::vec4), stride);
    for (GLuint c = 0; c < 3; ++c)
        Column(NormalColumns + c, 3, start + offsetof(Instance, normal) + c * sizeof(glm::vec3), stride);
}

void MeshInstances::EnableAttributes() {
    for (GLuint location = ModelColumns; location < NormalColumns + 3; ++location) {
        glEnableVertexAttribArray(location);
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
}
