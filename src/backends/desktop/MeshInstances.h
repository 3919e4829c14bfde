#pragma once
#include "engine/Math.h"

#include "backends/desktop/Gl.h"
#include <glm/glm.hpp>

#include <vector>

// Where each mesh instance of a frame stands: its model matrix and the matrix that turns its
// normals, gathered on the CPU and sent to the GPU in one buffer before the first draw. Every
// mesh's vertex array reads them, one per instance, from attributes 4 to 10.
class MeshInstances {
  public:
    MeshInstances();
    ~MeshInstances();
    MeshInstances(const MeshInstances&) = delete;
    MeshInstances& operator=(const MeshInstances&) = delete;

    void Clear() { instances.clear(); }
    void Add(Vec3 position, Quat rotation);
    size_t Size() const { return instances.size(); }
    void Upload();
    // The bound vertex array reads instances from `first` on.
    void Point(size_t first) const;

    // Turns the instance attributes on, one per instance, in the bound (new) vertex array.
    static void EnableAttributes();

  private:
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
    };
    GLuint buffer = 0;
    std::vector<Instance> instances;
};
