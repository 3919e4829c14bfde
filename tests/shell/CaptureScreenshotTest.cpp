/*
 * Checks the two screenshot tools against a backend that records the requests and against one
 * without pixels. CaptureScreenshot writes a numbered picture per Space press and takes its number
 * from a game-wide counter; TakeScreenshot writes a single one when first enabled. Both use
 * relative paths, so each test moves into a temporary working folder first.
 */
#include "FakePixelBackend.h"
#include "support/Run.h"
#include "support/TestWorld.h"

#include "app/InputScript.h"
#include "shell/CaptureScreenshot.h"
#include "shell/TakeScreenshot.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// Each key is lifted 0.05 seconds after it goes down, so the next press counts as a new one. The
// feed shares ownership of the script, which therefore outlives this function.
void PressSpaceAt(World& world, const std::vector<double>& times) {
    auto script = std::make_shared<InputScript>();
    for (double time : times) {
        script->Add({time, InputScript::Event::Kind::KeyDown, "space", {}});
        script->Add({time + 0.05, InputScript::Event::Kind::KeyUp, "space", {}});
    }
    world.AddInputFeed([script](World& w, Input& input) { script->Feed(w.GetClock().FrameTime(), input); });
}

int LinesAt(const Log& log, LogLevel level) {
    int count = 0;
    for (const LogLine& line : log.All())
        count += line.level == level;
    return count;
}
} // namespace

TEST(CaptureScreenshot, EachSpacePressWritesTheNextNumberedScreenshotAtFourTimesTheSize) {
    // The counter outlives a world, so without the reset the numbers would depend on the tests
    // that ran before.
    ResetGameWideFields();
    TempFolder folder("capture-screenshot");
    WorkingFolder inside(folder.Path());
    PixelWorld pixels;
    pixels.world.Create("Camera").Add<CaptureScreenshot>();
    PressSpaceAt(pixels.world, {0.1, 0.3, 0.5});
    // Long enough for the last press at 0.5 and its lift at 0.55.
    pixels.world.RunSeconds(0.7);
    const auto& shots = pixels.backend.screenshots;
    ASSERT_EQ(shots.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(shots[n].path, "InfoAndStuff/EditorScreenshots/Screenshot" + std::to_string(n) + ".png");
        EXPECT_EQ(shots[n].scale, 4);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "InfoAndStuff/EditorScreenshots"));
    EXPECT_EQ(CaptureScreenshot::currentScreen, 3);
    EXPECT_EQ(LinesAt(pixels.world.GetLog(), LogLevel::Warning), 0);
}

TEST(CaptureScreenshot, CountsOnFromTheGameWideNumber) {
    ResetGameWideFields();
    TempFolder folder("capture-screenshot-count");
    WorkingFolder inside(folder.Path());
    // Starts from 7: that number goes into the file name, and the counter then stands at 8.
    CaptureScreenshot::currentScreen = 7;
    PixelWorld pixels;
    auto& tool = pixels.world.Create("Camera").Add<CaptureScreenshot>();
    tool.CaptureScreen();
    ASSERT_EQ(pixels.backend.screenshots.size(), 1u);
    EXPECT_EQ(pixels.backend.screenshots[0].path, "InfoAndStuff/EditorScreenshots/Screenshot7.png");
    EXPECT_EQ(CaptureScreenshot::currentScreen, 8);
}

TEST(TakeScreenshot, WritesScreenshotPngOnceWhenFirstEnabled) {
    TempFolder folder("take-screenshot");
    WorkingFolder inside(folder.Path());
    PixelWorld pixels;
    pixels.world.Create("Camera").Add<TakeScreenshot>();
    // Five frames, but one picture.
    pixels.world.RunFrames(5);
    ASSERT_EQ(pixels.backend.screenshots.size(), 1u);
    EXPECT_EQ(pixels.backend.screenshots[0].path, "Screenshot.png");
    EXPECT_EQ(pixels.backend.screenshots[0].scale, 4);
}

TEST(ScreenshotTools, WithoutPixelsSayItInOneLineAndWriteNothing) {
    ResetGameWideFields();
    TempFolder folder("screenshots-headless");
    WorkingFolder inside(folder.Path());
    TestWorld world;
    world.Create("Camera").Add<TakeScreenshot>();
    world.Frames(1);
    EXPECT_EQ(LinesAt(world.GetLog(), LogLevel::Warning), 1);
    EXPECT_TRUE(
        world.GetLog().Contains(LogLevel::Warning, "Screenshot.png not written: this backend has no pixels"));

    world.Create("Key camera").Add<CaptureScreenshot>();
    PressSpaceAt(world.Engine(), {0.2});
    world.Advance(0.5);
    // One line from each tool, so the refused key press adds exactly one.
    EXPECT_EQ(LinesAt(world.GetLog(), LogLevel::Warning), 2);
    EXPECT_TRUE(world.GetLog().Contains(LogLevel::Warning, "Screenshot0.png not written"));
    // Not even the screenshot directories are made when there is nothing to write.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}
