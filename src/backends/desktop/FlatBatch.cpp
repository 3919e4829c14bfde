/*
 * Draws a CPU-built triangle list with one upload and one draw call. The constructor records the
 * vertex layout once in the vertex array, so Draw only refills the buffer. All of it needs the GL
 * context current.
 */
#include "backends/desktop/FlatBatch.h"

#include "backends/desktop/DrawCalls.h"
#include <cstddef>

namespace {
void Attribute(GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offset));
}
} // namespace

FlatBatch::FlatBatch() {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vertexArray);
    // Must be bound before the attributes are set, as each one records the buffer bound at that
    // moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    Attribute(0, 3, offsetof(FlatVertex, position));
    Attribute(1, 2, offsetof(FlatVertex, uv));
    Attribute(2, 4, offsetof(FlatVertex, color));
    glBindVertexArray(0);
}

FlatBatch::~FlatBatch() {
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &buffer);
}

void FlatBatch::Draw(const std::vector<FlatVertex>& triangles) {
    if (triangles.empty())
        return;
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Replaces the whole store, so the list may change size between draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(FlatVertex)),
                 triangles.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
    ++draw_calls::issued;
    glBindVertexArray(0);
}

void AppendQuad(std::vector<FlatVertex>& out, const Vec3 (&corners)[4], const Vec2 (&uvs)[4], Color color) {
    // Both triangles share the diagonal from corner 0 to corner 2, making six vertices per quad.
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back({corners[i], uvs[i], color});
}
