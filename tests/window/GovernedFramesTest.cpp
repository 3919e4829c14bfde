/*
 * Checks that slow frames make the backend draw the 3D scene at half scale while the GUI keeps the
 * window's resolution. SlowFrames sleeps inside OnGui until the scale drops; the test then
 * compares a reduced frame with a plain one taken beforehand, by the caption's bytes and by the
 * number of blended pixels.
 */
#include "WindowFixture.h"

#include "engine/Behaviour.h"
#include "engine/Gui.h"

#include <chrono>
#include <thread>

namespace {
// Holds each frame's drawing for a while, as a slow GPU would.
struct SlowFrames : Behaviour {
    double seconds = 0;
    void OnGui() override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
};

constexpr Rect LabelRect{20, 4, 280, 40}; // clear of the box

struct Caption : Behaviour {
    void OnGui() override {
        GuiStyle style;
        style.fontSize = 28;
        GetGui().Label(LabelRect, "SCORE 1234", style);
    }
};

// The label's pixels, rows top-down.
std::vector<uint8_t> LabelPixels(const Image& frame) {
    std::vector<uint8_t> pixels;
    for (int y = static_cast<int>(LabelRect.y); y < static_cast<int>(LabelRect.y + LabelRect.height); ++y)
        for (int x = static_cast<int>(LabelRect.x); x < static_cast<int>(LabelRect.x + LabelRect.width);
             ++x) {
            Color c = frame.GetPixel(x, y);
            // Adding 0.5 before the cast rounds to the nearest byte instead of down: 0.999 gives
            // 255, not 254.
            for (float channel : {c.r, c.g, c.b})
                pixels.push_back(static_cast<uint8_t>(channel * 255 + 0.5f));
        }
    return pixels;
}

// Pixels that are neither blue nor red: the blend an edge gets when it is smoothed or scaled up.
int Blended(const Image& frame) {
    return frame.Width() * frame.Height() - CountNear(frame, colors::Red) - CountNear(frame, colors::Blue);
}
} // namespace

using GovernedFrames = WindowTest;

TEST_F(GovernedFrames, SlowFramesDrawTheSceneSmallerUnderAGuiAsSharpAsAtFullResolution) {
    AddCamera(colors::Blue);
    AddBox({0, 0, 6}, Unlit(colors::Red)).GetTransform().SetEulerAngles({0, 0, 20});
    world->Create("Caption").Add<Caption>();
    auto& slow = world->Create("Load").Add<SlowFrames>();
    // Without smoothing the box has hard edges here, which makes this frame the baseline for the
    // blended pixels counted later.
    backend->SetSmoothEdges(SmoothEdgesMode::Off);
    Image plain = Frame();
    ASSERT_GT(CountNear(plain, colors::Red), 100);

    backend->SetSmoothEdges(SmoothEdgesMode::Auto);
    slow.seconds = 0.05;
    // Stops as soon as the scale changes; at 0.05 s a frame, 80 frames bound the sleeping to about
    // 4 s.
    for (int frame = 0; frame < 80 && backend->SceneScale() == 1; ++frame)
        world->Step();
    slow.seconds = 0;
    ASSERT_EQ(backend->SceneScale(), 0.5f);
    EXPECT_EQ(backend->SceneSamplesDrawn(), 1);

    Image reduced = Frame();
    EXPECT_TRUE(
        world->GetLog().Contains(LogLevel::Info, "frame governor: 3D scene at 1 sample a pixel and 50%"));
    EXPECT_EQ(LabelPixels(reduced), LabelPixels(plain)) << "the GUI is drawn at the window's resolution";
    // Caption pixels count as blended in both frames, so they cancel out and the difference comes
    // from the box.
    EXPECT_GT(Blended(reduced), Blended(plain) + 50) << "the box's edges were scaled up from half the pixels";
    EXPECT_TRUE(PixelIs(reduced, Width / 2, Height / 2, colors::Red));
}
