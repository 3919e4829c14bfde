/*
 * Checks that the player's settings survive from one start of the game to the next by running
 * several starts on one temporary folder. Each start opens the store in that folder, adds the
 * settings component to a fresh world and runs a frame; the test then changes something and lets
 * the start go out of scope before the next begins. What the later start's backend, clock and log
 * show is what came back from the store.
 */
#include "shell/PlayerSettings.h"

#include "backends/headless/HeadlessBackend.h"
#include "clients/Store.h"
#include "engine/World.h"
#include "support/Run.h"
#include "vocabulary/StoredKeys.h"

#include <gtest/gtest.h>

namespace {
// A headless backend with a window the test resizes as a player would.
class WindowBackend : public HeadlessBackend {
  public:
    // Every start begins at this size, so a test can tell a restored window from one nobody
    // resized.
    ScreenSize window{1280, 720};
    ScreenSize WindowSize() const override { return window; }
    void ResizeWindow(ScreenSize size) override { window = size; }
};

// One start of the game on the stored settings in the folder, with the app object's settings.
struct Start {
    // The world is built on the three members above it, so they must stay declared before it: they
    // are constructed first and destroyed last.
    WindowBackend backend;
    Log log;
    Store store;
    World world{backend, store, log};

    Start(const TempFolder& folder, bool remember) {
        world.GetLog().SetEcho(false);
        world.GetStore().Open(folder.Path(), world.GetLog());
        // The flag is static, so it is set before the component is added and its first frame runs.
        PlayerSettings::RememberWindow = remember;
        world.Create("App").Add<PlayerSettings>();
        // One frame runs here, so a test can look at the applied settings as soon as the
        // constructor returns.
        world.RunFrames(1);
    }
    // The flag would otherwise stay set for later tests in the same process. It also means two
    // starts must not overlap: the end of the first would clear the flag under the second.
    ~Start() { PlayerSettings::RememberWindow = false; }
    int Stored(const char* key) { return world.GetStore().GetInt(key); }
};
} // namespace

TEST(PlayerSettings, AResizedThenFullscreenWindowComesBackAtTheNextStart) {
    TempFolder folder("window-remembered");
    {
        Start first(folder, true);
        first.backend.window = {1000, 600};
        first.world.RunFrames(1);
        EXPECT_EQ(first.Stored(stored::WindowWidth), 1000);
        EXPECT_EQ(first.Stored(stored::WindowHeight), 600);
        // Fullscreen is kept apart: the windowed size stays the one to go back to.
        first.backend.SetFullscreen(true);
        // The fullscreen window also reports a new size, which must not replace the stored 1000 ×
        // 600.
        first.backend.window = {1920, 1080};
        first.world.RunFrames(1);
        EXPECT_EQ(first.Stored(stored::Fullscreen), 1);
        EXPECT_EQ(first.Stored(stored::WindowWidth), 1000);
    }
    Start second(folder, true);
    EXPECT_TRUE(second.backend.IsFullscreen());
    EXPECT_EQ(second.backend.window.width, 1000);
    EXPECT_EQ(second.backend.window.height, 600);
}

TEST(PlayerSettings, AWindowSizedOnTheCommandLineIsNeitherRestoredNorStored) {
    TempFolder folder("window-given");
    {
        Start first(folder, true);
        first.backend.window = {1000, 600};
        first.world.RunFrames(1);
    }
    Start given(folder, false);
    // The store holds 1000 from the first start, but this one does not remember the window and so
    // keeps the backend's own 1280.
    EXPECT_EQ(given.backend.window.width, 1280);
    given.backend.window = {800, 450};
    given.world.RunFrames(1);
    // The resize to 800 is not written either, so the size from the remembered start remains.
    EXPECT_EQ(given.Stored(stored::WindowWidth), 1000);
}

TEST(PlayerSettings, SmoothEdgesAreAutoInANewStoreAndAChoiceTakesAtOnceAndForTheNextStart) {
    TempFolder folder("smooth-edges");
    {
        Start first(folder, false);
        EXPECT_EQ(first.backend.SmoothEdges(), SmoothEdgesMode::Auto);
        PlayerSettings::SetSmoothEdges(first.world, SmoothEdgesMode::Off);
        EXPECT_EQ(first.backend.SmoothEdges(), SmoothEdgesMode::Off);
        EXPECT_EQ(first.Stored(stored::SmoothEdgesOff), 1); // as stores from before the choice of three
    }
    // The store holds Off at this point, so each mode in this order differs from the one before
    // and has to overwrite it. Auto in particular must replace a stored On.
    for (SmoothEdgesMode mode : {SmoothEdgesMode::On, SmoothEdgesMode::Auto, SmoothEdgesMode::Off}) {
        {
            Start next(folder, false);
            PlayerSettings::SetSmoothEdges(next.world, mode);
        }
        Start after(folder, false);
        EXPECT_EQ(after.backend.SmoothEdges(), mode);
    }
}

TEST(PlayerSettings, TheDisplayFrameCapAndBindingsAreAppliedAtStartAndKept) {
    TempFolder folder("display-kept");
    {
        Start first(folder, false);
        PlayerSettings::SetDisplay(
            first.world,
            {.window = WindowMode::Fullscreen, .fullscreenSize = {1024, 768}, .display = 1, .vsync = false});
        PlayerSettings::SetFrameCap(first.world, 144);
        KeyBindings bindings = KeyBindings::Defaults();
        bindings.Bind(Action::Pause, buttons::Letter('P'));
        bindings.Bind(Action::Confirm, Button::PadY);
        PlayerSettings::SetBindings(first.world, bindings);
        EXPECT_EQ(first.backend.Bindings(), bindings) << "the backend maps keys at once";
        EXPECT_EQ(first.world.GetClock().TargetFrameRate(), 144);
    }
    Start second(folder, false);
    const DisplayMode& mode = second.backend.Display();
    EXPECT_EQ(mode.window, WindowMode::Fullscreen);
    EXPECT_EQ(mode.fullscreenSize, (Resolution{1024, 768}));
    EXPECT_EQ(mode.display, 1);
    EXPECT_FALSE(mode.vsync);
    EXPECT_EQ(second.world.GetClock().TargetFrameRate(), 144);
    EXPECT_EQ(second.backend.Bindings().Of(Action::Pause).keys[0], buttons::Letter('P'));
    EXPECT_EQ(second.backend.Bindings().Of(Action::Confirm).pad, Button::PadY);
    // An action that was not rebound keeps its default next to the two that were.
    EXPECT_EQ(second.backend.Bindings().Of(Action::SteerLeft), KeyBindings::Defaults().Of(Action::SteerLeft));
    // Unlimited and back to the defaults, which leave nothing of their own in the store.
    PlayerSettings::SetFrameCap(second.world, 0);
    EXPECT_EQ(second.world.GetClock().TargetFrameRate(), 0);
    PlayerSettings::SetBindings(second.world, KeyBindings::Defaults());
    // Pause was stored as P by the first start; going back to the defaults has to clear that, and
    // the key then reads as 0.
    EXPECT_EQ(second.Stored(stored::BoundKey[static_cast<int>(Action::Pause)]), 0);
}

TEST(PlayerSettings, ABadStoredValueIsTheDefaultWithOneLineEach) {
    TempFolder folder("display-bad");
    {
        Start first(folder, false);
        first.world.GetStore().SetInt(stored::Fullscreen, 7);
        first.world.GetStore().SetInt(stored::Display, -3);
        first.world.GetStore().SetInt(stored::VsyncOff, 2);
        // A cap of 75 is refused although it is a positive number, while the test above has 144
        // and 0 accepted.
        first.world.GetStore().SetInt(stored::FrameCap, 75);
        first.world.GetStore().SetInt(stored::BoundKey[0], 200);
    }
    Start second(folder, false);
    // This one comparison covers three of the bad values: fullscreen, display and vsync.
    EXPECT_EQ(second.backend.Display(), DisplayMode{});
    EXPECT_EQ(second.world.GetClock().TargetFrameRate(), 60);
    EXPECT_EQ(second.backend.Bindings(), KeyBindings::Defaults());
    int warnings = 0;
    for (const LogLine& line : second.world.GetLog().All())
        warnings += line.level == LogLevel::Warning;
    // Five bad values were stored, so a count of exactly five shows that none is reported twice or
    // passed over.
    EXPECT_EQ(warnings, 5);
    for (const char* said : {"Fullscreen 7", "Display -3", "VsyncOff 2", "FrameCap 75", "KeySteerLeft 200"})
        EXPECT_TRUE(second.world.GetLog().Contains(LogLevel::Warning, said)) << said;
}
