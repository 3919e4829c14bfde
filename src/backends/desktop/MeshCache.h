#pragma once
#include "engine/Mesh.h"

#include "backends/desktop/Gl.h"
#include "backends/desktop/Shaders.h"

#include <cstdint>
#include <map>
#include <memory>

// Meshes on the GPU, uploaded on first draw and again when their version changes, freed once the
// mesh is gone or has not been drawn for a while. A mesh has up to two forms, each made when a look
// first needs it: its corners expanded, one vertex per corner of each triangle, for the wireframe
// look's barycentric coordinates and the face normals of lit meshes that have no normals of their
// own; and, for every other look, its vertices shared through an index buffer, so that a vertex
// is shaded once however many triangles meet there.
class MeshCache {
  public:
    struct Uploaded {
        GLuint vertexArray = 0;
        GLsizei count = 0;    // vertices, or indices when indexed
        bool indexed = false; // drawn with 32-bit indices
        Mesh::Winding outside = Mesh::Winding::Open;
        float radius = 0; // of a sphere about the mesh's origin that holds it
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    Uploaded Get(const std::shared_ptr<Mesh>& mesh, MeshMode mode, uint64_t frame);
    void Sweep(uint64_t frame);
    size_t Size() const { return entries.size(); }

  private:
    struct Form {
        GLuint vertexArray = 0, vertices = 0, indices = 0;
        GLsizei count = 0;
    };
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
        Form expanded, shared;
        float radius = 0;
    };
    static void UploadExpanded(Form& form, const Mesh& mesh);
    static void UploadShared(Form& form, const Mesh& mesh);
    static void Free(Entry& entry);
    static void Free(Form& form);

    std::map<const Mesh*, Entry> entries;
};
