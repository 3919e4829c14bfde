/*
 * Turns meshes into vertex arrays on the GPU and keeps them between frames. Get finds the mesh's
 * entry, drops its uploads if the mesh or its version changed, and builds the form the look needs
 * if it is not there yet. Both forms use the same vertex layout and skip triangles with indices
 * out of range. Sweep later frees what is dead or long unused, judging by the frame number that
 * Get stored. All but the size query need the GL context current.
 */
#include "backends/desktop/MeshCache.h"

#include "backends/desktop/MeshInstances.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {
// An entry last used in frame 10 survives a sweep at frame 130 and goes at 131.
constexpr uint64_t UnusedFramesBeforeFree = 120;

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Color color;
    Vec3 barycentric;
};

// The triangles whose three indices name vertices of the mesh; the others are left out.
template <typename Visit> void ForEachWholeTriangle(const Mesh& mesh, Visit visit) {
    const size_t count = mesh.vertices.size();
    // One or two leftover indices at the end are ignored: 7 indices give triangles at 0 and 3.
    // Adding to t, rather than subtracting from the unsigned size, keeps an empty list from
    // wrapping round.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const uint32_t* index = &mesh.triangles[t];
        if (index[0] < count && index[1] < count && index[2] < count)
            visit(index);
    }
}

std::vector<MeshVertex> Expand(const Mesh& mesh) {
    const size_t count = mesh.vertices.size();
    // Normals and colours count only when there is exactly one per vertex; an array of another
    // length is treated as missing, so the indexing below stays in range.
    const bool haveNormals = mesh.normals.size() == count;
    const bool haveColors = mesh.colors.size() == count;
    // Interpolated over the triangle, each coordinate falls to 0 on the edge opposite its corner,
    // which tells a fragment how near it is to an edge.
    const Vec3 corners[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<MeshVertex> out;
    out.reserve(mesh.triangles.size());
    ForEachWholeTriangle(mesh, [&](const uint32_t* index) {
        const Vec3 &a = mesh.vertices[index[0]], &b = mesh.vertices[index[1]], &c = mesh.vertices[index[2]];
        Vec3 face = glm::cross(b - a, c - a);
        // A triangle with no area has a zero cross product, and normalizing that would divide by
        // zero.
        face = glm::length(face) > 0 ? glm::normalize(face) : axis::Up;
        for (int k = 0; k < 3; ++k)
            out.push_back({mesh.vertices[index[k]], haveNormals ? mesh.normals[index[k]] : face,
                           haveColors ? mesh.colors[index[k]] : colors::White, corners[k]});
    });
    return out;
}

// The mesh's own vertices (a missing normal reads as up: the looks drawn this way leave it unused).
std::vector<MeshVertex> SharedVertices(const Mesh& mesh) {
    const size_t count = mesh.vertices.size();
    std::vector<MeshVertex> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = {mesh.vertices[i], mesh.normals.size() == count ? mesh.normals[i] : axis::Up,
                  mesh.colors.size() == count ? mesh.colors[i] : colors::White, Vec3(0)};
    return out;
}

// Dropping triangles with a bad index keeps the GPU from reading past the vertex buffer.
std::vector<uint32_t> WholeTriangles(const Mesh& mesh) {
    std::vector<uint32_t> out;
    out.reserve(mesh.triangles.size());
    ForEachWholeTriangle(mesh, [&](const uint32_t* index) { out.insert(out.end(), index, index + 3); });
    return out;
}

// Only vertices used by a whole triangle count, so a stray one does not enlarge the sphere. A
// farthest vertex at (3, 4, 0) gives 5; a mesh without triangles gives 0.
float Radius(const Mesh& mesh) {
    float radius = 0;
    ForEachWholeTriangle(mesh, [&](const uint32_t* index) {
        for (int k = 0; k < 3; ++k)
            radius = std::max(radius, glm::length(mesh.vertices[index[k]]));
    });
    return radius;
}

void Attribute(GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    // With a buffer bound to GL_ARRAY_BUFFER, the pointer argument is read as a byte offset into
    // it.
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offset));
}

// Binds the form's vertex array with its vertices in place; the caller adds the indices, if any.
void BindVertices(GLuint& vertexArray, GLuint& buffer, const std::vector<MeshVertex>& vertices) {
    if (!vertexArray) {
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &buffer);
    }
    // The vertex array must be bound first, since it records the attribute settings that follow.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    Attribute(0, 3, offsetof(MeshVertex, position));
    Attribute(1, 3, offsetof(MeshVertex, normal));
    Attribute(2, 4, offsetof(MeshVertex, color));
    Attribute(3, 3, offsetof(MeshVertex, barycentric));
    // This only switches the instance attributes on; MeshInstances::Point must aim them at the
    // instance buffer before drawing.
    MeshInstances::EnableAttributes();
}

// Looks whose triangles need their corners apart: the wire's barycentric coordinates, and the face
// normals that light a mesh without normals of its own.
bool NeedsCorners(MeshMode mode, const Mesh& mesh) {
    return mode == MeshMode::Wireframe ||
           (mode == MeshMode::Lit && mesh.normals.size() != mesh.vertices.size());
}
} // namespace

MeshCache::~MeshCache() {
    for (auto& [key, entry] : entries)
        Free(entry);
}

MeshCache::Uploaded MeshCache::Get(const std::shared_ptr<Mesh>& mesh, MeshMode mode, uint64_t frame) {
    // A new mesh gets an empty entry here, whose weak pointer counts as expired, so it takes the
    // refill path below.
    Entry& entry = entries[mesh.get()];
    // A mesh at a reused address is a different mesh: the weak pointer tells them apart.
    bool same = !entry.mesh.owner_before(mesh) && !mesh.owner_before(entry.mesh) && !entry.mesh.expired();
    // A mesh edited in place is uploaded again only if its version changed. Both forms are dropped
    // together, and each is rebuilt when next asked for.
    if (!same || entry.version != mesh->version) {
        Free(entry);
        entry.mesh = mesh;
        entry.version = mesh->version;
        entry.radius = Radius(*mesh);
    }
    entry.lastUsed = frame;
    bool corners = NeedsCorners(mode, *mesh);
    Form& form = corners ? entry.expanded : entry.shared;
    if (!form.vertexArray) {
        corners ? UploadExpanded(form, *mesh) : UploadShared(form, *mesh);
        // Unbinding keeps later index buffer bindings from being recorded in this vertex array.
        glBindVertexArray(0);
    }
    return {form.vertexArray, form.count, !corners, mesh->outside, entry.radius};
}

void MeshCache::UploadExpanded(Form& form, const Mesh& mesh) {
    std::vector<MeshVertex> vertices = Expand(mesh);
    BindVertices(form.vertexArray, form.vertices, vertices);
    form.count = static_cast<GLsizei>(vertices.size());
}

void MeshCache::UploadShared(Form& form, const Mesh& mesh) {
    BindVertices(form.vertexArray, form.vertices, SharedVertices(mesh));
    std::vector<uint32_t> indices = WholeTriangles(mesh);
    glGenBuffers(1, &form.indices);
    // The index buffer binding is stored in the bound vertex array, so this must come after
    // BindVertices and before Get unbinds it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, form.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    form.count = static_cast<GLsizei>(indices.size());
}

void MeshCache::Free(Entry& entry) {
    Free(entry.expanded);
    Free(entry.shared);
}

void MeshCache::Free(Form& form) {
    if (form.vertexArray)
        glDeleteVertexArrays(1, &form.vertexArray);
    if (form.vertices)
        glDeleteBuffers(1, &form.vertices);
    if (form.indices)
        glDeleteBuffers(1, &form.indices);
    // Zeroed names make Get upload the form again and make a second Free harmless.
    form = {};
}

void MeshCache::Sweep(uint64_t frame) {
    for (auto it = entries.begin(); it != entries.end();) {
        Entry& entry = it->second;
        bool stale = entry.mesh.expired() || entry.lastUsed + UnusedFramesBeforeFree < frame;
        if (stale)
            Free(entry);
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = stale ? entries.erase(it) : std::next(it);
    }
}
