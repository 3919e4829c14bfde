#pragma once
#include "platform/Mesh.h"

#include "platform/desktop/Gl.h"

#include <cstdint>
#include <map>
#include <memory>

// Meshes on the GPU, uploaded on first draw and again when their version changes, freed once the
// mesh is gone or has not been drawn for a while. Triangles are expanded (no index buffer) so that
// each corner carries its own barycentric coordinate for the wireframe look.
class MeshCache {
  public:
    struct Uploaded {
        GLuint vertexArray = 0;
        GLsizei vertexCount = 0;
        float radius = 0; // of a sphere about the mesh's origin that holds it
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    Uploaded Get(const std::shared_ptr<Mesh>& mesh, uint64_t frame);
    void Sweep(uint64_t frame);
    size_t Size() const { return entries.size(); }

  private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
        GLuint vertexArray = 0, buffer = 0;
        GLsizei vertexCount = 0;
        float radius = 0;
    };
    static void Upload(Entry& entry, const Mesh& mesh);
    static void Free(Entry& entry);

    std::map<const Mesh*, Entry> entries;
};
