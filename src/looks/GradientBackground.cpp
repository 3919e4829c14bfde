/*
 * Splits the drawing between two cameras by layer: the existing one gives up a layer and its
 * colour clear, and a new one, one depth lower, draws just a vertex-coloured plane on that layer.
 */
#include "looks/GradientBackground.h"

#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/World.h"

#include <algorithm>

namespace {
// At distance 1 a half-height of tan 30 degrees fills a 60-degree view; 100 wide covers any screen.
std::shared_ptr<Mesh> GradientPlane(Color top, Color bottom) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-100, 0.577f, 1}, {100, 0.577f, 1}, {-100, -0.577f, 1}, {100, -0.577f, 1}};
    // Vertices 0 and 1 form the upper edge, 2 and 3 the lower, so the colours blend down the
    // plane.
    mesh->colors = {top, top, bottom, bottom};
    mesh->triangles = {0, 1, 2, 1, 3, 2};
    return mesh;
}
} // namespace

void GradientBackground::OnCreate() {
    // Keeps the shift below defined: a 32-bit value cannot be shifted by a negative count or by 32
    // or more.
    gradientLayer = std::clamp(gradientLayer, 0, 31);
    auto* camera = Owner().Get<Camera>();
    if (!camera) {
        GetLog().Error("Must attach GradientBackground script to the camera");
        return;
    }
    uint32_t layerBit = 1u << gradientLayer;
    // Clearing colour here as well would wipe out the gradient already drawn.
    camera->clearMode = ClearMode::DepthOnly;
    camera->cullingMask &= ~layerBit;

    Camera& gradientCamera = GetWorld().Create("Gradient Cam").Add<Camera>();
    gradientCamera.depth = camera->depth - 1;
    gradientCamera.cullingMask = layerBit;

    GameObject& plane = GetWorld().Create("Gradient Plane");
    auto& renderer = plane.Add<MeshRenderer>();
    renderer.mesh = GradientPlane(topColor, bottomColor);
    renderer.sharedMaterial = std::make_shared<Material>(Shader::VertexColorOnly, "Vertex Color Only");
    plane.SetLayer(gradientLayer);
}
