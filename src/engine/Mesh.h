#pragma once
#include "engine/Color.h"
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

// Triangles over vertices with normals and vertex colours (normals are derived when left empty).
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;
    uint64_t version = 1; // bump after changing the arrays
    // How the triangles of a closed surface are wound seen from outside, on screen: their backs
    // are never seen and need not be drawn. Open: a triangle's back may show.
    enum class Winding { Open, Clockwise, CounterClockwise };
    Winding outside = Winding::Open;

    void RecalculateNormals();

    static std::shared_ptr<Mesh> Box(Vec3 size);
    static std::shared_ptr<Mesh> Sphere(float radius, int rings = 12, int segments = 16);
    // A rough rock: a sphere whose vertices are pushed in and out by a fixed pattern.
    static std::shared_ptr<Mesh> Rock(float radius, uint32_t seed);
    // A square frame in the x-y plane, open in the middle, facing +z.
    static std::shared_ptr<Mesh> Frame(float outerSize, float barWidth, float depth);
    // A flat triangle in the x-y plane pointing toward +x.
    static std::shared_ptr<Mesh> Triangle(float size);
};
