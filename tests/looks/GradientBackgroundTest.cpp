/*
 * Checks a script that puts a colour gradient behind the scene. It adds a plane on a layer of its
 * own and a second camera that sees just that layer and draws first; the main camera gives up the
 * layer and clears only depth, so that the gradient remains under what it draws. The tests cover
 * this set-up, the plane's geometry and a missing camera.
 */
#include "support/TestWorld.h"

#include "engine/Rendering.h"
#include "looks/GradientBackground.h"

#include <gtest/gtest.h>

TEST(GradientBackground, DrawsTheGradientPlaneOnItsLayerWithACameraOfItsOwnFirst) {
    struct Case {
        int authoredLayer, usedLayer;
    };
    // Layers are held to the 32 bits of a culling mask: 40 becomes 31 and -3 becomes 0, and the
    // script's own field shows the corrected value.
    const Case cases[] = {{7, 7}, {40, 31}, {-3, 0}, {0, 0}, {31, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authoredLayer);
        TestWorld world;
        GameObject& main = world.Create("Main Camera");
        auto& camera = main.Add<Camera>();
        camera.depth = 2;
        camera.cullingMask = 0xffffffffu & ~(1u << 12); // a layer the authoring left out stays out
        auto& gradient = main.Add<GradientBackground>();
        gradient.gradientLayer = c.authoredLayer;
        world.Frames(1);

        uint32_t bit = 1u << c.usedLayer;
        EXPECT_EQ(gradient.gradientLayer, c.usedLayer);
        EXPECT_EQ(camera.clearMode, ClearMode::DepthOnly);
        // With layer 7 the mask ends as 0xffffef7f: bit 12 is still out and bit 7 has joined it.
        EXPECT_EQ(camera.cullingMask, 0xffffffffu & ~(1u << 12) & ~bit);

        GameObject* gradientCamObject = world.Engine().Find("Gradient Cam");
        ASSERT_NE(gradientCamObject, nullptr);
        auto* gradientCam = gradientCamObject->Get<Camera>();
        ASSERT_NE(gradientCam, nullptr);
        // One below the main camera's depth of 2, which is what puts the gradient first.
        EXPECT_EQ(gradientCam->depth, 1);
        EXPECT_EQ(gradientCam->cullingMask, bit);
        EXPECT_EQ(gradientCam->fieldOfView, 60);
        EXPECT_EQ(gradientCamObject->GetTransform().Forward(), axis::Forward);
        EXPECT_EQ(world.Engine().CamerasByDepth().front(), gradientCam);

        GameObject* plane = world.Engine().Find("Gradient Plane");
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->Layer(), c.usedLayer);
    }
}

TEST(GradientBackground, BuildsAVertexColouredPlaneFromTopToBottomColour) {
    TestWorld world;
    GameObject& main = world.Create("Main Camera");
    main.Add<Camera>();
    auto& gradient = main.Add<GradientBackground>();
    // Only the top colour is changed, so the lower two vertices show the default white.
    gradient.topColor = colors::Magenta;
    world.Frames(1);

    GameObject* plane = world.Engine().Find("Gradient Plane");
    ASSERT_NE(plane, nullptr);
    auto* renderer = plane->Get<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->mesh, nullptr);
    ASSERT_NE(renderer->sharedMaterial, nullptr);
    EXPECT_EQ(renderer->sharedMaterial->GetShader(), Shader::VertexColorOnly);
    EXPECT_EQ(renderer->sharedMaterial->Name(), "Vertex Color Only");
    const Mesh& mesh = *renderer->mesh;
    // Half the height is 0.577 at distance 1, the tangent of 30 degrees, so the plane just fills a
    // 60 degree view from top to bottom; the width of 200 leaves ample room at the sides. Top
    // vertices come first, and the two triangles share the edge from 1 to 2 with the same winding.
    EXPECT_EQ(
        mesh.vertices,
        (std::vector<Vec3>{{-100, 0.577f, 1}, {100, 0.577f, 1}, {-100, -0.577f, 1}, {100, -0.577f, 1}}));
    EXPECT_EQ(mesh.colors,
              (std::vector<Color>{colors::Magenta, colors::Magenta, colors::White, colors::White}));
    EXPECT_EQ(mesh.triangles, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
}

TEST(GradientBackground, WithoutACameraLogsTheErrorAndBuildsNothing) {
    TestWorld world;
    world.Create("Not a camera").Add<GradientBackground>();
    world.Frames(1);
    EXPECT_TRUE(
        world.GetLog().Contains(LogLevel::Error, "Must attach GradientBackground script to the camera"));
    EXPECT_EQ(world.Engine().Find("Gradient Cam"), nullptr);
    EXPECT_EQ(world.Engine().Find("Gradient Plane"), nullptr);
}
