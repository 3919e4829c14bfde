/*
 * Turns the active objects a camera can see into GL draws, in passes that share depth and stencil
 * state. Draw clears, Collect sorts enabled renderers into opaque, show-through and blended lists,
 * and Prepare turns meshes into runs whose instances sit in one shared store, uploaded before the
 * first draw. Opaque runs write depth and mark covers in the stencil; blended items test that
 * depth without writing it; DrawThroughCovers reads the marks last. Sprites, particles and trails
 * are built as quads in scratch and go through the flat program. Init must succeed before Draw.
 */
#include "backends/desktop/SceneRenderer.h"

#include "backends/desktop/CameraMatrices.h"
#include "backends/desktop/DrawCalls.h"
#include "backends/desktop/Shaders.h"
#include "backends/desktop/TextureCache.h"
#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>

namespace {
// A fixed sun from above, slightly right and behind the usual camera (which looks along +z).
const Vec3 ToLight = glm::normalize(Vec3(0.35f, 0.85f, -0.4f));
constexpr float WireWidthPixels = 1.5f;

enum class Blend { Opaque, Alpha, Additive };

// Pairs blending with depth writes: blended surfaces are tested against the opaque depth but leave
// none of their own, so one cannot hide another that is drawn after it.
void SetBlend(Blend blend) {
    if (blend == Blend::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The separate alpha factors keep an opaque target opaque: a source alpha of 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    if (blend == Blend::Alpha)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// Also decides the pass: Collect puts a mesh whose material is Blend::Opaque among the instanced
// runs, and other meshes into the list sorted by distance.
Blend BlendOf(Shader shader) {
    switch (shader) {
    case Shader::Sprite:
    case Shader::Trail:
        return Blend::Alpha;
    case Shader::Particle:
        return Blend::Additive;
    default:
        return Blend::Opaque;
    }
}

const Material& MaterialOf(const Renderer& renderer, Shader fallbackShader) {
    // Indexed by the Shader's value, so the order must follow the enum's. Static, because Collect
    // and the runs keep pointers to the material returned.
    static const Material fallbacks[] = {Material(Shader::Lit),       Material(Shader::Emissive),
                                         Material(Shader::Wireframe), Material(Shader::VertexColorOnly),
                                         Material(Shader::Sprite),    Material(Shader::Particle),
                                         Material(Shader::Trail)};
    return renderer.sharedMaterial ? *renderer.sharedMaterial : fallbacks[static_cast<int>(fallbackShader)];
}

Shader FallbackShader(const Renderer& renderer) {
    if (dynamic_cast<const SpriteRenderer*>(&renderer))
        return Shader::Sprite;
    if (dynamic_cast<const ParticleSystem*>(&renderer))
        return Shader::Particle;
    if (dynamic_cast<const TrailRenderer*>(&renderer))
        return Shader::Trail;
    return Shader::Lit;
}

const Material& MaterialOf(const Renderer& renderer) {
    return MaterialOf(renderer, FallbackShader(renderer));
}
} // namespace

bool SceneRenderer::Init(std::string& error) {
    if (!meshPrograms.Build(error) || !flatProgram.Build(FlatVertexShader, FlatFragmentShader, error))
        return false;
    flatUniforms = FlatUniforms(flatProgram);
    return true;
}

void SceneRenderer::Clear(const Camera& camera) {
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    if (camera.clearMode == ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    Color background = camera.backgroundColor;
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void SceneRenderer::Draw(World& world, Camera& camera, int width, int height, float pixelScale,
                         uint64_t frame) {
    Transform& eye = camera.GetTransform();
    Quat rotation = eye.Rotation();
    glm::mat4 viewProjection =
        ProjectionMatrix(camera, static_cast<float>(width) / static_cast<float>(std::max(height, 1))) *
        ViewMatrix(eye.Position(), rotation);
    View view{viewProjection,
              Frustum(viewProjection),
              eye.Position(),
              rotation * axis::Right,
              rotation * axis::Up,
              pixelScale,
              frame};

    glViewport(0, 0, width, height);
    glCullFace(GL_BACK);
    SetCulling(Mesh::Winding::Open);
    outlined = world.GetGraphics().wireframe;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    Clear(camera);
    SetPolygonOutline(outlined);

    Collect(world, camera, view);
    Prepare(view);
    SetBlend(Blend::Opaque);
    // Each opaque fragment that passes the depth test leaves 1 in the stencil for a cover, 0 for
    // anything else: at the end the stencil says whether the nearest thing is a cover.
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (const MeshRun& run : opaqueRuns) {
        glStencilFunc(GL_ALWAYS, run.material->cover ? 1 : 0, 0xFF);
        DrawRun(run, true);
    }
    // From here the marks are read-only: a blended surface in front of a cover leaves the cover's
    // 1 in place.
    glStencilMask(0);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    for (const Blended& item : blended)
        DrawBlended(item, view);
    SetBlend(Blend::Opaque);
    DrawThroughCovers();
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glBindVertexArray(0);
    SetPolygonOutline(false);
    SetCulling(Mesh::Winding::Open);
}

// The meshes that show through covers were drawn with the rest, hidden by whatever is in front;
// drawn again where a cover is nearest, they show through it.
void SceneRenderer::DrawThroughCovers() {
    if (showingThroughRuns.empty())
        return;
    // Only pixels marked 1 pass, and GL_ALWAYS sets aside the cover's nearer depth. Depth writes
    // are off so that the depth buffer goes on describing the cover.
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    for (const MeshRun& run : showingThroughRuns)
        DrawRun(run, true);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
}

// Back faces are culled only where a closed mesh says how it is wound: others may show theirs.
void SceneRenderer::SetCulling(Mesh::Winding outside) {
    // The culling field mirrors GL's state to save calls, so the cull switch and front face must
    // be changed only through here, or the early return would trust a stale value. From one
    // winding to the other just glFrontFace runs; the switch is touched when Open is left or
    // entered.
    if (outside == culling)
        return;
    if (culling == Mesh::Winding::Open)
        glEnable(GL_CULL_FACE);
    culling = outside;
    if (outside == Mesh::Winding::Open)
        glDisable(GL_CULL_FACE);
    else
        glFrontFace(outside == Mesh::Winding::Clockwise ? GL_CW : GL_CCW);
}

void SceneRenderer::Collect(World& world, const Camera& camera, const View& view) {
    opaque.clear();
    showingThrough.clear();
    blended.clear();
    world.ForEachObject([&](GameObject& object) {
        if (object.ActiveInHierarchy() && camera.Draws(object.Layer()))
            Collect(object, view);
    });
}

void SceneRenderer::Collect(GameObject& object, const View& view) {
    for (auto& component : object.Components()) {
        auto* renderer = dynamic_cast<Renderer*>(component.get());
        if (!renderer || !renderer->IsEnabled())
            continue;
        auto* mesh = dynamic_cast<MeshRenderer*>(renderer);
        const Material& material = MaterialOf(*renderer);
        if (mesh && BlendOf(material.GetShader()) == Blend::Opaque) {
            if (!mesh->mesh)
                continue;
            opaque.push_back({&material, mesh});
            if (material.showsThroughCover)
                showingThrough.push_back({&material, mesh});
            continue;
        }
        float distance = glm::length(object.GetTransform().Position() - view.position);
        blended.push_back({distance, blended.size(), renderer, {}});
    }
}

// Puts the frame's instances on the GPU and sets what stays the same for the whole view.
void SceneRenderer::Prepare(const View& view) {
    // Batch and Single append instances and record where each run starts, so Clear must come
    // before them and Upload after them.
    instances.Clear();
    Batch(opaque, opaqueRuns, view);
    Batch(showingThrough, showingThroughRuns, view);
    // Farthest first; equally far ones in the order they were found.
    std::sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
    });
    // A mesh with a blended material gets a run of one instance, so that it can take its own place
    // in the distance order. Other renderers keep a count of 0, which DrawBlended tests.
    for (Blended& item : blended)
        if (auto* mesh = dynamic_cast<MeshRenderer*>(item.renderer); mesh && mesh->mesh)
            item.run = Single(*mesh, MaterialOf(*mesh), view.frame);
    instances.Upload();

    meshPrograms.BeginView({view.viewProjection, WireWidthPixels * view.pixelScale, ToLight, view.position});
    flatProgram.Use();
    GlProgram::Set(flatUniforms.matrix, view.viewProjection);
    GlProgram::Set(flatUniforms.coverage, 0);
    GlProgram::Set(flatUniforms.texture, 0);
}

// Sorts the meshes by material, then by mesh (each in the order first found, so that the picture
// does not hang on addresses), and makes one instanced run of each mesh in each material, leaving
// out the instances the view cannot show.
void SceneRenderer::Batch(std::vector<MeshDraw>& draws, std::vector<MeshRun>& runs, const View& view) {
    // Materials and meshes share one numbering. Draws of A with m, B with m and A with n get the
    // keys {0, 1, 0}, {2, 1, 1} and {0, 3, 2}, which sort to first, third, second: A's two draws
    // come together.
    ranked.clear();
    for (size_t i = 0; i < draws.size(); ++i)
        draws[i].key = {Rank(draws[i].material), Rank(draws[i].renderer->mesh.get()),
                        static_cast<uint32_t>(i)};
    std::sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.key < b.key; });
    runs.clear();
    MeshCache::Uploaded uploaded;
    bool runOpen = false; // the last run is of this draw's mesh and material
    for (size_t i = 0; i < draws.size(); ++i) {
        const MeshDraw& draw = draws[i];
        // A change in either part of the key ends the run; the mesh is fetched once for each pair,
        // not once for each instance.
        if (i == 0 || draws[i - 1].key.material != draw.key.material ||
            draws[i - 1].key.mesh != draw.key.mesh) {
            uploaded = meshes.Get(draw.renderer->mesh, ModeOf(draw.material->GetShader()), view.frame);
            runOpen = false;
        }
        Transform& transform = draw.renderer->GetTransform();
        if (uploaded.count == 0 || !view.frustum.MayShow(transform.Position(), uploaded.radius))
            continue;
        // A run is opened by its first visible instance, so a mesh wholly out of view makes no
        // run, and the instances of one run lie next to each other.
        if (!runOpen)
            runs.push_back({draw.material, uploaded, instances.Size(), 0});
        runOpen = true;
        instances.Add(transform.Position(), transform.Rotation());
        ++runs.back().count;
    }
}

uint32_t SceneRenderer::Rank(const void* key) {
    auto found = std::find(ranked.begin(), ranked.end(), key);
    if (found != ranked.end())
        return static_cast<uint32_t>(found - ranked.begin());
    ranked.push_back(key);
    return static_cast<uint32_t>(ranked.size() - 1);
}

SceneRenderer::MeshRun SceneRenderer::Single(MeshRenderer& renderer, const Material& material,
                                             uint64_t frame) {
    MeshRun run{&material, meshes.Get(renderer.mesh, ModeOf(material.GetShader()), frame), instances.Size(),
                1};
    Transform& transform = renderer.GetTransform();
    instances.Add(transform.Position(), transform.Rotation());
    return run;
}

void SceneRenderer::DrawRun(const MeshRun& run, bool opaque) {
    if (run.uploaded.count == 0)
        return;
    meshPrograms.Use(*run.material);
    // The debug wireframe's outlines show back faces too.
    SetCulling(opaque && !outlined ? run.uploaded.outside : Mesh::Winding::Open);
    glBindVertexArray(run.uploaded.vertexArray);
    // The instanced draw calls below take a count but no starting instance, so the run's start has
    // to be handed over here.
    instances.Point(run.first);
    if (run.uploaded.indexed)
        glDrawElementsInstanced(GL_TRIANGLES, run.uploaded.count, GL_UNSIGNED_INT, nullptr, run.count);
    else
        glDrawArraysInstanced(GL_TRIANGLES, 0, run.uploaded.count, run.count);
    ++draw_calls::issued;
}

void SceneRenderer::DrawBlended(const Blended& item, const View& view) {
    SetCulling(Mesh::Winding::Open);
    SetBlend(BlendOf(MaterialOf(*item.renderer).GetShader()));
    if (item.run.count > 0) {
        DrawRun(item.run, false); // a blended mesh shows its far side through its near one
    } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(item.renderer)) {
        DrawSprite(*sprite, view);
    } else if (auto* particles = dynamic_cast<ParticleSystem*>(item.renderer)) {
        DrawParticles(*particles, view);
    } else if (auto* trail = dynamic_cast<TrailRenderer*>(item.renderer)) {
        DrawTrail(*trail, view);
    }
}

// Selects the program each time, since a blended mesh drawn in between switches to a mesh program.
void SceneRenderer::UseFlat(const View& view, const Material& material, bool repeat) {
    flatProgram.Use();
    GlProgram::Set(flatUniforms.color, BaseColor(material));
    textures.Bind(material.mainTexture, repeat, view.frame);
}

void SceneRenderer::DrawSprite(SpriteRenderer& sprite, const View& view) {
    const Material& material = MaterialOf(sprite);
    Transform& transform = sprite.GetTransform();
    Vec2 half = sprite.size * 0.5f;
    Vec3 corners[4] = {
        transform.TransformPoint({-half.x, half.y, 0}), transform.TransformPoint({half.x, half.y, 0}),
        transform.TransformPoint({half.x, -half.y, 0}), transform.TransformPoint({-half.x, -half.y, 0})};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    scratch.clear();
    AppendQuad(scratch, corners, uvs, sprite.color);
    UseFlat(view, material, false);
    // The sprite's own image wins over the material's.
    if (sprite.sprite)
        textures.Bind(sprite.sprite, false, view.frame);
    batch.Draw(scratch);
}

void SceneRenderer::DrawParticles(ParticleSystem& system, const View& view) {
    if (system.Particles().empty())
        return;
    const Material& material = MaterialOf(system);
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    scratch.clear();
    for (const ParticleSystem::Particle& particle : system.Particles()) {
        Vec3 right = view.right * (particle.size * 0.5f), up = view.up * (particle.size * 0.5f);
        Vec3 p = particle.position;
        Vec3 corners[4] = {p - right + up, p + right + up, p + right - up, p - right - up};
        // Alpha falls from 1 at birth to 0 at the end of life: age 1.5 of 2 gives 0.25. A lifetime
        // of 0 stays at 1 instead of dividing by zero.
        float fade = particle.lifetime > 0 ? 1 - particle.age / particle.lifetime : 1;
        AppendQuad(scratch, corners, uvs, {1, 1, 1, std::clamp(fade, 0.0f, 1.0f)});
    }
    UseFlat(view, material, false);
    if (!material.mainTexture)
        textures.BindSoftDot();
    batch.Draw(scratch);
}

void SceneRenderer::DrawTrail(TrailRenderer& trail, const View& view) {
    // Oldest point first; the object's own position closes the gap to the newest drop.
    ribbon.clear();
    for (const TrailRenderer::Point& point : trail.Points())
        ribbon.push_back({point.position});
    if (trail.IsLive())
        ribbon.push_back({trail.GetTransform().Position()});
    if (ribbon.size() < 2)
        return;
    // Walks from the newest point, whose distance is 0, back to the oldest. Segments of 3 and then
    // 2 give 5, 2, 0, so the front holds the whole length.
    for (size_t i = ribbon.size() - 1; i-- > 0;)
        ribbon[i].fromHead =
            ribbon[i + 1].fromHead + glm::length(ribbon[i + 1].position - ribbon[i].position);
    float length = ribbon.front().fromHead;
    if (length <= 0)
        return;

    const Material& material = MaterialOf(trail);
    for (size_t i = 0; i < ribbon.size(); ++i) {
        Vec3 at = ribbon[i].position;
        // At either end the index is held in range, so the tangent spans one segment there and two
        // elsewhere. Crossed with the direction to the eye, it gives a side that turns the
        // ribbon's flat face to the camera.
        Vec3 tangent =
            ribbon[std::min(i + 1, ribbon.size() - 1)].position - ribbon[i > 0 ? i - 1 : 0].position;
        Vec3 side = glm::cross(tangent, view.position - at);
        // Seen straight along the trail the cross product vanishes and cannot be normalized, so
        // the camera's right stands in.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : view.right;
        float t = ribbon[i].fromHead / length;
        // The head has startWidth and the tail endWidth: widths 1 and 0 at t = 0.4 give 0.6, so
        // 0.3 to each side.
        float halfWidth = 0.5f * (trail.startWidth + (trail.endWidth - trail.startWidth) * t);
        ribbon[i].left = at - side * halfWidth;
        ribbon[i].right = at + side * halfWidth;
    }
    scratch.clear();
    float tiling = material.mainTextureScale.x;
    for (size_t i = 0; i + 1 < ribbon.size(); ++i) {
        const RibbonPoint &a = ribbon[i], &b = ribbon[i + 1];
        // The texture repeats tiling times over the whole trail, however long it is. Values above
        // 1 are why UseFlat is told to repeat.
        float u0 = a.fromHead / length * tiling, u1 = b.fromHead / length * tiling;
        Vec3 corners[4] = {a.left, b.left, b.right, a.right};
        const Vec2 uvs[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
        AppendQuad(scratch, corners, uvs, colors::White);
    }
    UseFlat(view, material, true);
    batch.Draw(scratch);
}
