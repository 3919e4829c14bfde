// A gamepad plugged in while the game runs, through SDL's virtual joystick: the game-controller
// API opens it, its buttons and stick reach the input, and pulling it out lets go of everything.
#include "WindowFixture.h"

#include "engine/Input.h"

#include <SDL2/SDL.h>

namespace {
class Gamepad : public WindowTest {
  protected:
    int device = -1;
    SDL_Joystick* joystick = nullptr;

    void Plug() {
        // The offscreen window never has the focus, which SDL asks of pad events by default.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        world->Step();
        ASSERT_TRUE(SDL_IsGameController(device)) << SDL_GetError();
        ASSERT_EQ(backend->GamepadCount(), 1u);
    }
    void TearDown() override {
        if (joystick)
            SDL_JoystickClose(joystick);
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        WindowTest::TearDown();
    }
    const Input& Step() {
        SDL_JoystickUpdate();
        world->Step();
        return world->GetInput();
    }
};
} // namespace

TEST_F(Gamepad, PluggedInDuringTheRunItsButtonsAndStickReachTheInput) {
    world->Step();
    Plug();
    struct Case {
        const char* what;
        SDL_GameControllerButton button;
        KeyCode key;
    } cases[] = {
        {"A", SDL_CONTROLLER_BUTTON_A, KeyCode::PadA},
        {"B", SDL_CONTROLLER_BUTTON_B, KeyCode::PadB},
        {"Start", SDL_CONTROLLER_BUTTON_START, KeyCode::PadStart},
        {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::PadRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_JoystickSetVirtualButton(joystick, c.button, 1);
        EXPECT_TRUE(Step().GetKeyDown(c.key));
        SDL_JoystickSetVirtualButton(joystick, c.button, 0);
        EXPECT_FALSE(Step().GetKey(c.key));
    }
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_EQ(Step().GetAxisRaw("Horizontal"), -1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 2000); // inside the dead zone
    EXPECT_EQ(Step().GetAxisRaw("Horizontal"), 0);

    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_EQ(Step().GetAxisRaw("Horizontal"), 1);
    SDL_JoystickClose(std::exchange(joystick, nullptr));
    SDL_JoystickDetachVirtual(std::exchange(device, -1));
    EXPECT_EQ(Step().GetAxisRaw("Horizontal"), 0) << "a pad pulled out holds nothing";
}
