#pragma once
// The least course: the gate and pickup templates, a craft that the test moves by hand, and on
// request the LoadWaypoints object that lays out the pool.
#include "support/TestWorld.h"

#include "course/LoadWaypoints.h"
#include "scenes/GateTemplate.h"
#include "vocabulary/GateParts.h"

#include <array>
#include <string>
#include <vector>

class CourseWorld {
  public:
    TestWorld world;
    GateMaterials gateMaterials = AddGateTemplate(world.Engine());
    std::shared_ptr<Material> pointsMaterial = AddPointsTemplate(world.Engine());
    GameObject& craft = MakeCraft(world, {0, 0, -20});

    // The course object, started in the next frame.
    void LayOut() { world.Create("Course").Add<LoadWaypoints>(); }

    GameObject& Gate(int index) { return *world.Engine().Find("Waypoint" + std::to_string(index)); }
    GameObject& NewGate(Vec3 at, const std::string& tag = "Waypoint") {
        GameObject& gate = *world.Engine().Instantiate("Waypoint");
        gate.GetTransform().SetPosition(at);
        gate.SetTag(tag);
        return gate;
    }
    void PlaceCraft(Vec3 at) { craft.GetTransform().SetPosition(at); }

    static std::array<bool, GatePartCount> PartsOn(GameObject& gate) {
        std::array<bool, GatePartCount> on{};
        for (size_t i = 0; i < GatePartCount; ++i)
            on[i] = GatePart(gate, i).ActiveSelf();
        return on;
    }
    static std::array<bool, GatePartCount> RenderersOn(GameObject& gate) {
        std::array<bool, GatePartCount> on{};
        for (size_t i = 0; i < GatePartCount; ++i)
            on[i] = GatePart(gate, i).Get<Renderer>()->IsEnabled();
        return on;
    }

  private:
    static GameObject& MakeCraft(TestWorld& world, Vec3 at) {
        GameObject& craft = world.Create("Player");
        craft.SetTag("Player");
        craft.GetTransform().SetPosition(at);
        return craft;
    }
};
