/*
 * Generates simple meshes centred on the origin, with white vertices and normals filled in. Box
 * and Frame are put together by AppendBox, while Rock deforms a Sphere and then derives its
 * normals again. The closed shapes set outside to match their winding; Triangle leaves it Open, as
 * its back may show.
 */
#include "engine/Mesh.h"

#include <cmath>
#include <numbers>

namespace {
void AppendBox(Mesh& mesh, Vec3 center, Vec3 size) {
    Vec3 h = size * 0.5f;
    // Six faces, four vertices each, so that every face has its own flat normal.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // u must not be parallel to n, or the cross product below is zero; the two y faces
        // therefore take x.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(n, u);
        auto base = static_cast<uint32_t>(mesh.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : corners) {
            // Multiplying by h is per component: for a size of (2, 4, 6), the +x face lies at x =
            // 1 and spans y from -2 to 2 and z from -3 to 3.
            mesh.vertices.push_back(center + (n + u * c[0] + v * c[1]) * h);
            mesh.normals.push_back(n);
            mesh.colors.push_back(colors::White);
        }
        // Wound so that the face is front-facing seen from outside along -n.
        mesh.triangles.insert(mesh.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}
} // namespace

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Vec3 a = vertices[triangles[i]], b = vertices[triangles[i + 1]], c = vertices[triangles[i + 2]];
        // The cross product's length is twice the triangle's area, so larger triangles weigh more
        // in a shared vertex's normal.
        Vec3 n = glm::cross(b - a, c - a);
        for (size_t k = 0; k < 3; ++k)
            normals[triangles[i + k]] += n;
    }
    // A vertex of no triangle, or only of zero-area ones, sums to zero and gets Up.
    for (auto& n : normals)
        n = glm::length(n) > 0 ? glm::normalize(n) : axis::Up;
    ++version;
}

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    AppendBox(*mesh, Vec3(0), size);
    mesh->outside = Winding::CounterClockwise;
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Frame(float outerSize, float barWidth, float depth) {
    auto mesh = std::make_shared<Mesh>();
    // With an outer size of 10 and bars 1 wide, the offset is 4.5 and the side bars are 8 long, so
    // they fit between the top and bottom ones without overlap.
    float offset = (outerSize - barWidth) / 2;
    AppendBox(*mesh, {0, offset, 0}, {outerSize, barWidth, depth});
    AppendBox(*mesh, {0, -offset, 0}, {outerSize, barWidth, depth});
    AppendBox(*mesh, {offset, 0, 0}, {barWidth, outerSize - 2 * barWidth, depth});
    AppendBox(*mesh, {-offset, 0, 0}, {barWidth, outerSize - 2 * barWidth, depth});
    mesh->outside = Winding::CounterClockwise;
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int rings, int segments) {
    auto mesh = std::make_shared<Mesh>();
    for (int ring = 0; ring <= rings; ++ring) {
        float phi = std::numbers::pi_v<float> * ring / rings;
        // The last column repeats the first a full turn on, so a row has segments + 1 vertices,
        // the stride that the index lambda uses.
        for (int segment = 0; segment <= segments; ++segment) {
            float theta = 2 * std::numbers::pi_v<float> * segment / segments;
            Vec3 n{std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta)};
            mesh->vertices.push_back(n * radius);
            mesh->normals.push_back(n);
            mesh->colors.push_back(colors::White);
        }
    }
    auto at = [segments](int ring, int segment) {
        return static_cast<uint32_t>(ring * (segments + 1) + segment);
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment)
            mesh->triangles.insert(mesh->triangles.end(),
                                   {at(ring, segment), at(ring + 1, segment), at(ring + 1, segment + 1),
                                    at(ring, segment), at(ring + 1, segment + 1), at(ring, segment + 1)});
    mesh->outside = Winding::Clockwise;
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Rock(float radius, uint32_t seed) {
    auto mesh = Sphere(radius, 8, 10);
    uint32_t state = seed * 2654435761u + 1;
    // Vertices on the seam share a position: bump by position so the seam stays closed.
    for (auto& v : mesh->vertices) {
        Vec3 d = v / radius;
        float bump =
            std::sin(d.x * 3.1f + state % 7) * std::cos(d.y * 2.3f + state % 5) * std::sin(d.z * 2.7f + 1);
        // bump stays within -1 and 1, so vertices lie between 0.78 and 1.22 times the radius.
        v = d * radius * (1.0f + 0.22f * bump);
    }
    mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Triangle(float size) {
    auto mesh = std::make_shared<Mesh>();
    float h = size * 0.5f;
    mesh->vertices = {{h, 0, 0}, {-h, h, 0}, {-h, -h, 0}};
    mesh->normals.assign(3, Vec3(0, 0, -1));
    mesh->colors.assign(3, colors::White);
    mesh->triangles = {0, 2, 1};
    return mesh;
}
