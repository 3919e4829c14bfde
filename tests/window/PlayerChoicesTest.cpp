// What the player's settings ask of the real backend: keys reach the game through the bindings,
// the window takes the display mode asked for, and the pacer holds frames to the cap.
#include "WindowFixture.h"

#include "backends/desktop/FramePacer.h"
#include "engine/Input.h"

#include <SDL2/SDL.h>

namespace {
void PushKey(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}
} // namespace

TEST_F(WindowTest, KeysReachTheGameAsTheirBoundActions) {
    KeyBindings bindings = KeyBindings::Defaults();
    bindings.Bind(Action::SteerLeft, buttons::Letter('J'));
    backend->SetBindings(bindings);
    PushKey(SDLK_j, true);
    world->Step();
    EXPECT_EQ(world->GetInput().GetAxisRaw("Horizontal"), -1);
    EXPECT_EQ(world->GetInput().PressedButton(), buttons::Letter('J'));
    PushKey(SDLK_j, false);
    PushKey(SDLK_LEFT, true);
    world->Step();
    EXPECT_EQ(world->GetInput().GetAxisRaw("Horizontal"), 0) << "the arrow no longer steers";
    PushKey(SDLK_LEFT, false);
    // A key held as the bindings change is let go, not left held under its old meaning.
    PushKey(SDLK_j, true);
    world->Step();
    backend->SetBindings(KeyBindings::Defaults());
    world->Step();
    EXPECT_EQ(world->GetInput().GetAxisRaw("Horizontal"), 0);
}

TEST_F(WindowTest, TheWindowTakesTheDisplayModeAskedFor) {
    const struct {
        WindowMode mode;
        Uint32 flags;
    } cases[] = {{WindowMode::Borderless, SDL_WINDOW_FULLSCREEN_DESKTOP},
                 {WindowMode::Fullscreen, SDL_WINDOW_FULLSCREEN},
                 {WindowMode::Windowed, 0}};
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    for (auto [mode, flags] : cases) {
        backend->SetDisplay({.window = mode});
        EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, flags)
            << static_cast<int>(mode);
        EXPECT_EQ(backend->IsFullscreen(), mode != WindowMode::Windowed);
    }
    // F11 goes back to the fullscreen kind chosen last.
    backend->SetDisplay({.window = WindowMode::Fullscreen});
    backend->SetFullscreen(false);
    backend->SetFullscreen(true);
    EXPECT_EQ(backend->Display().window, WindowMode::Fullscreen);
    EXPECT_GE(backend->DisplayCount(), 1);
}

TEST(FramePacer, HoldsFramesToTheCapOnTheClockItIsGiven) {
    using Clock = FramePacer::Clock;
    for (int cap : {30, 60, 120, 144, 0}) {
        SCOPED_TRACE(cap);
        Clock::time_point now{};
        int sleeps = 0;
        FramePacer pacer({.now = [&] { return now; },
                          .sleepUntil =
                              [&](Clock::time_point until) {
                                  ++sleeps;
                                  now = std::max(now, until);
                              }});
        constexpr int Frames = 100;
        Clock::time_point first{};
        for (int frame = 0; frame <= Frames; ++frame) {
            now += std::chrono::milliseconds(2); // each frame's own work
            pacer.WaitForNextFrame(cap, false);
            if (frame == 0)
                first = now;
        }
        double seconds = std::chrono::duration<double>(now - first).count();
        if (cap == 0) {
            EXPECT_EQ(sleeps, 0);
            EXPECT_NEAR(seconds, Frames * 0.002, 1e-9) << "unlimited: as fast as the frames go";
        } else {
            EXPECT_NEAR(seconds / Frames, 1.0 / cap, 1e-6);
        }
    }
}
