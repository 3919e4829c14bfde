/*
 * Checks that one camera can draw in wireframe without the switch leaking to the next camera or
 * staying on after the frame. A probe on each camera records the switch around its drawing.
 */
#include "support/TestWorld.h"

#include "engine/Rendering.h"
#include "looks/Example.h"

#include <gtest/gtest.h>

namespace {
// Notes the wireframe switch as its camera is about to draw and once it has drawn.
class WireframeProbe : public Behaviour {
  public:
    // One entry is added per frame drawn, so two frames give two values in each list.
    std::vector<bool> whileDrawing, afterDrawing;

  private:
    void OnBeforeRender(Camera&) override { whileDrawing.push_back(GetWorld().GetGraphics().wireframe); }
    void OnAfterRender(Camera&) override { afterDrawing.push_back(GetWorld().GetGraphics().wireframe); }
};
} // namespace

TEST(Example, OnlyItsOwnCameraDrawsInWireframe) {
    TestWorld world;
    GameObject& wired = world.Create("Wired camera");
    wired.Add<Camera>().depth = 0;
    wired.Add<Example>();
    auto& wiredProbe = wired.Add<WireframeProbe>();
    GameObject& solid = world.Create("Solid camera");
    // The higher depth draws later, so a switch left on by the wired camera would show up here.
    solid.Add<Camera>().depth = 1;
    auto& solidProbe = solid.Add<WireframeProbe>();

    world.Frames(2);
    EXPECT_EQ(wiredProbe.whileDrawing, std::vector<bool>({true, true}));
    EXPECT_EQ(wiredProbe.afterDrawing, std::vector<bool>({false, false}));
    EXPECT_EQ(solidProbe.whileDrawing, std::vector<bool>({false, false}));
    EXPECT_FALSE(world.Engine().GetGraphics().wireframe);
}
