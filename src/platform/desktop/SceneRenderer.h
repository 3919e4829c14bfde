#pragma once
#include "platform/Rendering.h"
#include "platform/desktop/FlatBatch.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/MeshCache.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class GameObject;
class TextureCache;
class World;

// Draws one camera's view of the world into the bound framebuffer.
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
        Vec3 position, right, up;
        float pixelScale;
        uint64_t frame;
    };
    struct Blended {
        float distance;
        size_t order;
        Renderer* renderer;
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
    void DrawMesh(MeshRenderer& renderer, const View& view);
    void DrawBlended(Renderer& renderer, const View& view);
    void DrawSprite(SpriteRenderer& sprite, const View& view);
    void DrawParticles(ParticleSystem& system, const View& view);
    void DrawTrail(TrailRenderer& trail, const View& view);
    void UseFlat(const View& view, const Material& material, bool repeat);

    TextureCache& textures;
    MeshCache meshes;
    FlatBatch batch;
    GlProgram meshProgram;
    GlProgram flatProgram;
    std::vector<MeshRenderer*> opaque;
    std::vector<MeshRenderer*> onTop;
    std::vector<Blended> blended;
    std::vector<FlatVertex> scratch;
    std::vector<RibbonPoint> ribbon;
};
