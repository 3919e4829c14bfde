#include "WindowFixture.h"

#include "engine/Behaviour.h"
#include "engine/Gui.h"

namespace {
struct Caption : Behaviour {
    void OnGui() override {
        GuiStyle style;
        style.fontSize = 28;
        GetGui().Label({20, 4, 280, 40}, "SCORE 1234", style);
    }
};
} // namespace

using WindowFramebuffer = WindowTest;

// A run that captures its last frame keeps its frames in a target of their own and copies each
// to the window; the game's own run draws them straight into the window's framebuffer.
TEST_F(WindowFramebuffer, AFrameDrawnStraightIntoTheWindowLooksAsOneCopiedToIt) {
    for (SmoothEdgesMode mode : {SmoothEdgesMode::Off, SmoothEdgesMode::On}) {
        std::vector<Image> frames;
        for (bool captured : {false, true}) {
            Options options;
            if (captured)
                options.captureFile = "never-written.png";
            Open(options);
            ASSERT_EQ(backend->DrawsStraightToWindow(), !captured);
            backend->SetSmoothEdges(mode);
            AddCamera(colors::Blue);
            AddBox({0, 0, 6}, Unlit(colors::Red)).GetTransform().SetEulerAngles({0, 0, 20});
            AddBox({1, 0, 5}, Unlit(colors::Green), {1, 4, 1}); // nearer: depth decides the overlap
            world->Create("Caption").Add<Caption>();
            frames.push_back(Frame());
        }
        ASSERT_GT(CountNear(frames[0], colors::Green), 100);
        EXPECT_EQ(frames[0].Bytes(), frames[1].Bytes()) << static_cast<int>(mode);
    }
}
