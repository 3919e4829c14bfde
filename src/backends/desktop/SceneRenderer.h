#pragma once
#include "backends/desktop/FlatBatch.h"
#include "backends/desktop/Frustum.h"
#include "backends/desktop/GlProgram.h"
#include "backends/desktop/MeshCache.h"
#include "backends/desktop/MeshInstances.h"
#include "backends/desktop/MeshPrograms.h"
#include "backends/desktop/Shaders.h"
#include "engine/Rendering.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class GameObject;
class TextureCache;
class World;

// Draws one camera's view of the world into the bound framebuffer: the opaque meshes sorted by
// material and mesh, each mesh drawn once for all its instances in a material; then the blended
// renderers far to near; then the meshes that show through a cover, where a cover is nearest (the
// stencil marks it). Meshes wholly outside the view are left out.
class SceneRenderer {
  public:
    explicit SceneRenderer(TextureCache& textures) : textures(textures) {}

    bool Init(std::string& error);
    // pixelScale widens the wireframe lines of scaled captures to match the window's look.
    void Draw(World& world, Camera& camera, int width, int height, float pixelScale, uint64_t frame);
    void Sweep(uint64_t frame) { meshes.Sweep(frame); }
    const MeshCache& Meshes() const { return meshes; }

  private:
    struct View {
        glm::mat4 viewProjection;
        Frustum frustum;
        Vec3 position, right, up;
        float pixelScale;
        uint64_t frame;
    };
    // An opaque mesh to draw, with its material and its place in the frame's sort.
    struct MeshDraw {
        const Material* material;
        MeshRenderer* renderer;
        struct Key {
            uint32_t material = 0, mesh = 0, found = 0;
            auto operator<=>(const Key&) const = default;
        } key{};
    };
    // Instances first to first + count of one mesh in one material: one draw.
    struct MeshRun {
        const Material* material = nullptr;
        MeshCache::Uploaded uploaded;
        size_t first = 0;
        GLsizei count = 0;
    };
    struct Blended {
        float distance;
        size_t order;
        Renderer* renderer;
        MeshRun run; // a mesh's; none for the other renderers
    };
    // A trail's point with its distance along the trail from the head and its ribbon's two edges.
    struct RibbonPoint {
        Vec3 position;
        float fromHead = 0;
        Vec3 left{}, right{};
    };

    static void Clear(const Camera& camera);
    void Collect(World& world, const Camera& camera, const View& view);
    void Collect(GameObject& object, const View& view);
    void Prepare(const View& view);
    void Batch(std::vector<MeshDraw>& draws, std::vector<MeshRun>& runs, const View& view);
    uint32_t Rank(const void* key);
    MeshRun Single(MeshRenderer& renderer, const Material& material, uint64_t frame);
    void DrawRun(const MeshRun& run, bool opaque);
    void DrawThroughCovers();
    void SetCulling(Mesh::Winding outside);
    void DrawBlended(const Blended& item, const View& view);
    void DrawSprite(SpriteRenderer& sprite, const View& view);
    void DrawParticles(ParticleSystem& system, const View& view);
    void DrawTrail(TrailRenderer& trail, const View& view);
    void UseFlat(const View& view, const Material& material, bool repeat);

    TextureCache& textures;
    MeshCache meshes;
    MeshInstances instances;
    FlatBatch batch;
    MeshPrograms meshPrograms;
    GlProgram flatProgram;
    FlatUniforms flatUniforms;
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> showingThrough;
    std::vector<MeshRun> opaqueRuns;
    std::vector<MeshRun> showingThroughRuns;
    std::vector<const void*> ranked; // materials and meshes in the order first found
    std::vector<Blended> blended;
    std::vector<FlatVertex> scratch;
    std::vector<RibbonPoint> ribbon;
    Mesh::Winding culling = Mesh::Winding::Open; // as GL has it: open draws both faces
    bool outlined = false;                       // this view is the debug wireframe
};
