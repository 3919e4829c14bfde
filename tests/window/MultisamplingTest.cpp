#include "WindowFixture.h"

#include "backends/desktop/SceneSamples.h"
#include "engine/Behaviour.h"

namespace {
// Pixels that are neither of the two colours but a mix of them, as a smoothed edge has.
int Mixes(const Image& image, Color a, Color b) {
    int count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            Color c = image.GetPixel(x, y);
            float share = (c.r - b.r) / (a.r - b.r); // of a; the colours differ in red
            Color mix{b.r + (a.r - b.r) * share, b.g + (a.g - b.g) * share, b.b + (a.b - b.b) * share, 1};
            count += share > 0.1f && share < 0.9f && Near(c, mix, 4 / 255.0f);
        }
    return count;
}
} // namespace

TEST(SceneSamples, FourWhereTheDriverOffersThemElseAPlainRender) {
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 4}, {8, 4}, {32, 4}, {-1, 1}};
    for (auto [offered, samples] : cases)
        EXPECT_EQ(SceneSamples(offered), samples) << offered << " offered";
}

using Multisampling = WindowTest;

TEST_F(Multisampling, ATiltedBoxHasSmoothEdgesInTheFrameThatAPlainRenderLacks) {
    Camera& camera = AddCamera(colors::Blue);
    MeshRenderer& box = AddBox({0, 0, 6}, Unlit(colors::Red));
    box.GetTransform().SetEulerAngles({0, 0, 20});

    Image frame = Frame();
    EXPECT_TRUE(PixelIs(frame, Width / 2, Height / 2, colors::Red));
    EXPECT_TRUE(PixelIs(frame, 2, 2, colors::Blue));
    // Four slanted edges, each some 50 pixels long: a mixed pixel or two at every step along them.
    EXPECT_GT(Mixes(frame, colors::Red, colors::Blue), 100);

    // A camera rendered on demand is drawn one sample a pixel: only the two colours.
    Image plain = camera.RenderToImage();
    ASSERT_EQ(plain.Width(), Width);
    EXPECT_EQ(Mixes(plain, colors::Red, colors::Blue), 0);
    EXPECT_EQ(CountNear(plain, colors::Red) + CountNear(plain, colors::Blue), Width * Height);
}

TEST_F(Multisampling, SmoothEdgesOffDrawsTheNextFrameOneSampleAPixelAndOnAgainSmoothsIt) {
    AddCamera(colors::Blue);
    AddBox({0, 0, 6}, Unlit(colors::Red)).GetTransform().SetEulerAngles({0, 0, 20});
    ASSERT_EQ(backend->SceneSamplesDrawn(), WantedSceneSamples);
    ASSERT_GT(Mixes(Frame(), colors::Red, colors::Blue), 100);

    backend->SetSmoothEdges(SmoothEdgesMode::Off);
    EXPECT_EQ(backend->SceneSamplesDrawn(), 1);
    Image plain = Frame();
    EXPECT_EQ(Mixes(plain, colors::Red, colors::Blue), 0);
    EXPECT_EQ(CountNear(plain, colors::Red) + CountNear(plain, colors::Blue), Width * Height);

    backend->SetSmoothEdges(SmoothEdgesMode::On);
    EXPECT_EQ(backend->SceneSamplesDrawn(), WantedSceneSamples);
    EXPECT_GT(Mixes(Frame(), colors::Red, colors::Blue), 100);
}

TEST_F(Multisampling, ANearBoxHidesAFartherOneDrawnAfterItWithSmoothEdgesOnOrOff) {
    AddCamera(colors::Blue);
    AddBox({0, 0, 6}, Unlit(colors::Red));
    AddBox({0, 0, 12}, Unlit(colors::Green), {40, 40, 2});
    for (bool smooth : {true, false, true}) {
        backend->SetSmoothEdges(smooth ? SmoothEdgesMode::On : SmoothEdgesMode::Off);
        Image frame = Frame();
        EXPECT_TRUE(PixelIs(frame, Width / 2, Height / 2, colors::Red)) << "smooth edges " << smooth;
        EXPECT_TRUE(PixelIs(frame, 2, 2, colors::Green)) << "smooth edges " << smooth;
    }
}

// A frame starts black under a first camera that clears depth only, not with the frame before.
TEST_F(Multisampling, AFirstCameraClearingDepthOnlyDrawsOverBlackWithSmoothEdgesOnOrOff) {
    Camera& camera = AddCamera(colors::Blue);
    for (bool smooth : {true, false}) {
        backend->SetSmoothEdges(smooth ? SmoothEdgesMode::On : SmoothEdgesMode::Off);
        camera.clearMode = ClearMode::SolidColor;
        ASSERT_TRUE(PixelIs(Frame(), 2, 2, colors::Blue));
        camera.clearMode = ClearMode::DepthOnly;
        EXPECT_TRUE(PixelIs(Frame(), 2, 2, colors::Black)) << "smooth edges " << smooth;
    }
}

namespace {
// As the settings screen does: smooth edges go off in the GUI pass, after the cameras have drawn.
struct SmoothEdgesOffInTheGui : Behaviour {
    DesktopBackend* backend = nullptr;
    void OnGui() override { backend->SetSmoothEdges(SmoothEdgesMode::Off); }
};
} // namespace

TEST_F(Multisampling, SmoothEdgesTurnedOffAfterTheCamerasDrewKeepThatFramesSmoothScene) {
    Camera& camera = AddCamera(colors::Blue);
    AddBox({0, 0, 6}, Unlit(colors::Red)).GetTransform().SetEulerAngles({0, 0, 20});
    camera.Owner().Add<SmoothEdgesOffInTheGui>().backend = backend.get();

    Image turning = Frame();
    EXPECT_EQ(backend->SceneSamplesDrawn(), 1);
    EXPECT_TRUE(PixelIs(turning, Width / 2, Height / 2, colors::Red));
    EXPECT_GT(Mixes(turning, colors::Red, colors::Blue), 100);
    EXPECT_EQ(Mixes(Frame(), colors::Red, colors::Blue), 0);
}
