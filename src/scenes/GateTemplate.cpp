#include "scenes/GateTemplate.h"
#include "engine/Material.h"
#include "vocabulary/Tags.h"

#include "course/PointsCollisionScript.h"
#include "course/WaypointScript.h"
#include "engine/World.h"
#include "looks/Rim.h"
#include "scenes/Dimensions.h"
#include "scenes/ScreenArt.h"

#include <array>
#include <string>

namespace {
using namespace dimensions;

constexpr float BarDrawnDepth = 0.96f;
// A rim's width beyond the shape's edge, and its thickness behind the shape.
constexpr float RimWidth = 0.3f;
constexpr float RimThickness = 0.05f;

// A rim behind a shape whose far face is at `behind` along the local axis `along`.
void AddRim(World& world, GameObject& shape, const std::shared_ptr<Mesh>& mesh,
            const std::shared_ptr<Material>& look, Vec3 behind) {
    GameObject& rim = world.Create("Rim", &shape);
    rim.GetTransform().SetLocalPosition(behind);
    auto& body = rim.Add<MeshRenderer>();
    body.mesh = mesh;
    body.sharedMaterial = look;
    body.SetEnabled(false);
    rim.Add<Rim>().fill = shape.Get<Renderer>();
}

// Holder-local x of parts 0, 1 and 2: the gate's own x, across the flight line.
constexpr std::array<float, 3> PartLanes{-LaneOffset, LaneOffset, 0};

struct Meshes {
    std::shared_ptr<Mesh> frame, frameRim, bar, barRim;
};

GameObject& BuildObstacle(World& world, GameObject& holder, float lane, const Meshes& meshes,
                          const GateMaterials& materials) {
    GameObject& part = world.Create("Part", &holder);
    part.SetTag(tag::Obstacle);
    part.GetTransform().SetLocalPosition({lane, 0, 0});
    auto& body = part.Add<MeshRenderer>();
    body.mesh = meshes.bar;
    body.sharedMaterial = materials.obstacle;
    auto& trigger = part.Add<BoxCollider>();
    trigger.isTrigger = true;
    trigger.SetSize({ObstacleWidth, ObstacleDepth, ObstacleLength});
    AddRim(world, part, meshes.barRim, materials.obstacleRim,
           {0, (ObstacleDepth * BarDrawnDepth + RimThickness) / 2, 0});
    // A fresh gate shows no obstacle; the follower arms it.
    part.SetActive(false);
    body.SetEnabled(false);
    return part;
}

// The markers of a side bar: on the face toward the craft (the holder's -y), an arrow up the bar
// pointing across the middle lane (roll 0: toward +x) and the triangle pair below it, all facing
// the craft and in the frame's colour, which stands out against the background.
screenart::ArrowMarkerLook SideBarMarkers(float roll, const std::shared_ptr<Material>& frame) {
    constexpr float Front = ObstacleDepth / 2 + 0.1f;
    constexpr Vec3 FacingTheCraft{90, 0, 0}; // the markers' own xy plane across the flight line
    return {.spritePosition = {0, -Front, 3},
            .spriteEuler = FacingTheCraft + Vec3(0, 0, roll),
            .spriteSize = {2.4f, 2.4f},
            .triangleSize = 0.45f,
            .triangleEuler = FacingTheCraft,
            .triangleLift = Front,
            .triangleMaterial = frame};
}

GameObject& BuildGate(World& world, const GateMaterials& materials, const Meshes& meshes) {
    GameObject& gate = world.Create("Waypoint");
    gate.SetTag(tag::Waypoint);
    auto& body = gate.Add<MeshRenderer>();
    body.mesh = meshes.frame;
    body.sharedMaterial = materials.frame;
    auto& trigger = gate.Add<BoxCollider>();
    trigger.isTrigger = true;
    trigger.SetSize({GateTriggerSize, GateTriggerSize, GateTriggerDepth});
    gate.Add<WaypointScript>();

    GameObject& holder = world.Create("PartHolder", &gate);
    // The gate step holds the holder at world pitch -90 at one life; standing so from the start,
    // the holder's up axis is the flight line and the follower's yaw rolls the bars across it.
    holder.GetTransform().SetLocalEulerAngles({-90, 0, 0});
    for (float lane : PartLanes)
        BuildObstacle(world, holder, lane, meshes, materials);
    // Parts 0 and 1, in the side lanes, point toward each other.
    screenart::AddArrowMarkers(world, holder.Child(0), SideBarMarkers(0, materials.frame));
    screenart::AddArrowMarkers(world, holder.Child(1), SideBarMarkers(180, materials.frame));
    // After the holder, which stays the gate's first child.
    AddRim(world, gate, meshes.frameRim, materials.frameRim, {0, 0, (GateTriggerDepth + RimThickness) / 2});
    return gate;
}
} // namespace

GateMaterials AddGateTemplate(World& world) {
    GateMaterials materials{std::make_shared<Material>(Shader::Emissive, "Gate"),
                            std::make_shared<Material>(Shader::Emissive, "Obstacle"),
                            std::make_shared<Material>(Shader::Emissive, "Gate Rim"),
                            std::make_shared<Material>(Shader::Emissive, "Obstacle Rim")};
    materials.frame->SetColor(property::Color, colors::White);
    materials.obstacle->SetColor(property::Color, colors::Red);
    materials.frameRim->SetColor(property::Color, colors::Clear);
    materials.obstacleRim->SetColor(property::Color, colors::Clear);
    Meshes meshes{.frame = Mesh::Frame(GateFrameSize, GateFrameBarWidth, GateTriggerDepth),
                  .frameRim = Mesh::Frame(GateFrameSize + 2 * RimWidth, GateFrameBarWidth + 2 * RimWidth,
                                          RimThickness)};
    // The bars are as deep as the frame and their ends reach into it: drawn as deep, their faces
    // and the frame's would lie in one plane, where one sample a pixel lets either win (1-px
    // streaks of bar over the frame). A bar drawn a little shallower stays inside the frame there;
    // its trigger keeps the full depth.
    meshes.bar = Mesh::Box({ObstacleWidth, ObstacleDepth * BarDrawnDepth, ObstacleLength});
    // Along the bar its ends meet the frame, whose own rim is behind them.
    meshes.barRim = Mesh::Box({ObstacleWidth + 2 * RimWidth, RimThickness, ObstacleLength});
    world.AddTemplate(
        "Waypoint", [materials, meshes](World& w) -> GameObject& { return BuildGate(w, materials, meshes); });
    return materials;
}

std::shared_ptr<Material> AddPointsTemplate(World& world) {
    auto look = std::make_shared<Material>(Shader::Emissive, "Points");
    look->SetColor(property::Color, colors::Yellow);
    look->SetColor(property::EmissionColor, colors::Yellow);
    auto ball = Mesh::Sphere(PointsRadius);
    world.AddTemplate("Points", [look, ball](World& w) -> GameObject& {
        GameObject& pickup = w.Create("Points");
        pickup.SetTag(tag::Points);
        auto& body = pickup.Add<MeshRenderer>();
        body.mesh = ball;
        body.sharedMaterial = look;
        auto& trigger = pickup.Add<SphereCollider>();
        trigger.isTrigger = true;
        trigger.SetRadius(PointsRadius);
        pickup.Add<PointsCollisionScript>();
        return pickup;
    });
    return look;
}
