/*
 * Keeps a GPU copy of each drawn mesh, keyed by its address. Get uploads a mesh when it is new,
 * replaced or has a new version, and stamps the entry with the frame number. Upload expands the
 * triangles into separate corners and records the vertex layout. Sweep, called with the same frame
 * counter, frees entries whose mesh is gone or has not been drawn lately.
 */
#include "platform/desktop/MeshCache.h"

#include "platform/desktop/MeshInstances.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {
// About two seconds at 60 frames a second.
constexpr uint64_t UnusedFramesBeforeFree = 120;

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Color color;
    Vec3 barycentric;
};

std::vector<MeshVertex> Expand(const Mesh& mesh) {
    const size_t count = mesh.vertices.size();
    // Normals and colours count only when there is one for each vertex; otherwise the flat face
    // normal and white are used.
    const bool haveNormals = mesh.normals.size() == count;
    const bool haveColors = mesh.colors.size() == count;
    const Vec3 corners[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<MeshVertex> out;
    out.reserve(mesh.triangles.size());
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        uint32_t index[3] = {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]};
        // A triangle that points past the vertices is dropped whole, as reading it would run
        // outside the arrays.
        if (index[0] >= count || index[1] >= count || index[2] >= count)
            continue;
        const Vec3 &a = mesh.vertices[index[0]], &b = mesh.vertices[index[1]], &c = mesh.vertices[index[2]];
        Vec3 face = glm::cross(b - a, c - a);
        // A triangle without area has a zero cross product, and normalizing that would give NaN.
        face = glm::length(face) > 0 ? glm::normalize(face) : axis::Up;
        for (int k = 0; k < 3; ++k)
            out.push_back({mesh.vertices[index[k]], haveNormals ? mesh.normals[index[k]] : face,
                           haveColors ? mesh.colors[index[k]] : colors::White, corners[k]});
    }
    return out;
}

// Applies to the vertex array and buffer bound at the time, so both must be bound before the call.
void Attribute(GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offset));
}
} // namespace

MeshCache::~MeshCache() {
    for (auto& [key, entry] : entries)
        Free(entry);
}

MeshCache::Uploaded MeshCache::Get(const std::shared_ptr<Mesh>& mesh, uint64_t frame) {
    Entry& entry = entries[mesh.get()];
    // A mesh at a reused address is a different mesh: the weak pointer tells them apart.
    bool same = !entry.mesh.owner_before(mesh) && !mesh.owner_before(entry.mesh) && !entry.mesh.expired();
    // Code that edits a mesh in place must change its version, or the old copy goes on being
    // drawn.
    if (!entry.vertexArray || !same || entry.version != mesh->version) {
        entry.mesh = mesh;
        entry.version = mesh->version;
        Upload(entry, *mesh);
    }
    entry.lastUsed = frame;
    return {entry.vertexArray, entry.vertexCount, entry.radius};
}

void MeshCache::Upload(Entry& entry, const Mesh& mesh) {
    std::vector<MeshVertex> vertices = Expand(mesh);
    if (!entry.vertexArray) {
        glGenVertexArrays(1, &entry.vertexArray);
        glGenBuffers(1, &entry.buffer);
    }
    glBindVertexArray(entry.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, entry.buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    Attribute(0, 3, offsetof(MeshVertex, position));
    Attribute(1, 3, offsetof(MeshVertex, normal));
    Attribute(2, 4, offsetof(MeshVertex, color));
    Attribute(3, 3, offsetof(MeshVertex, barycentric));
    // Called while the vertex array is still bound, so that the instance attributes are recorded
    // in it as well.
    MeshInstances::EnableAttributes();
    glBindVertexArray(0);
    entry.vertexCount = static_cast<GLsizei>(vertices.size());
    entry.radius = 0;
    // Measured over the expanded corners, so vertices that no triangle uses do not enlarge the
    // sphere.
    for (const MeshVertex& vertex : vertices)
        entry.radius = std::max(entry.radius, glm::length(vertex.position));
}

void MeshCache::Free(Entry& entry) {
    if (entry.vertexArray)
        glDeleteVertexArrays(1, &entry.vertexArray);
    if (entry.buffer)
        glDeleteBuffers(1, &entry.buffer);
    // Zeroed names make a second Free harmless and make Upload create new objects.
    entry.vertexArray = entry.buffer = 0;
}

void MeshCache::Sweep(uint64_t frame) {
    for (auto it = entries.begin(); it != entries.end();) {
        Entry& entry = it->second;
        // A mesh last drawn in frame 10 survives Sweep(130) and is freed by Sweep(131).
        bool stale = entry.mesh.expired() || entry.lastUsed + UnusedFramesBeforeFree < frame;
        if (stale)
            Free(entry);
        it = stale ? entries.erase(it) : std::next(it);
    }
}
