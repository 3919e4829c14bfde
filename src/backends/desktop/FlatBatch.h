#pragma once
#include "engine/Color.h"
#include "engine/Math.h"

#include "backends/desktop/Gl.h"

#include <vector>

struct FlatVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

// Streams triangles built on the CPU each frame (sprites, particles, trails, GUI) through one buffer.
class FlatBatch {
  public:
    FlatBatch();
    ~FlatBatch();
    FlatBatch(const FlatBatch&) = delete;
    FlatBatch& operator=(const FlatBatch&) = delete;

    void Draw(const std::vector<FlatVertex>& triangles);

  private:
    GLuint vertexArray = 0, buffer = 0;
};

// Appends two triangles for the quad a-b-c-d (in order around it) with the matching corner uvs.
void AppendQuad(std::vector<FlatVertex>& out, const Vec3 (&corners)[4], const Vec2 (&uvs)[4], Color color);
