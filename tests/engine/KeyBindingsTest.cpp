/*
 * Checks how physical buttons become the key codes that the game reads. The table test starts each
 * case from the default bindings, binds the listed pairs in order and reads back what a few
 * buttons then give. Another test sends a press through the bindings into an Input, where the axis
 * sees the translated key and PressedButton the physical one. The last test turns buttons into
 * display names and plain numbers and back.
 */
#include "engine/KeyBindings.h"

#include <gtest/gtest.h>

namespace {
using buttons::Letter;

// The order of the bound pairs matters, since a later pair can take a button away from an earlier
// one. Buttons missing from gives are not checked, and KeyCode::None there means that the button
// reaches the game as nothing.
struct Case {
    const char* name;
    // Bound one after another on the defaults.
    std::vector<std::pair<Action, Button>> bound;
    // What physical buttons then give the game.
    std::vector<std::pair<Button, KeyCode>> gives;
};
} // namespace

// Binding an action replaces one of its buttons, not the whole set: with steering left on J, the
// left arrow goes dead while A still works. J then gives KeyCode::Left rather than its own letter,
// so code that reads the arrow key follows the new binding.
TEST(KeyBindings, PhysicalButtonsGiveTheGameKeyOfTheirAction) {
    const Case cases[] = {
        {"the defaults give every key as itself",
         {},
         {{Button::Left, KeyCode::Left},
          {Letter('A'), KeyCode::A},
          {Button::Space, KeyCode::Space},
          {Button::Escape, KeyCode::Escape},
          {Button::PadStart, KeyCode::PadStart},
          {Button::PadB, KeyCode::PadB},
          {Letter('S'), KeyCode::S},
          {Button::Up, KeyCode::Up},
          {Letter('J'), KeyCode::None},
          {Button::PadX, KeyCode::None}}},
        {"steer left on J: the arrow no longer steers, A still does",
         {{Action::SteerLeft, Letter('J')}},
         {{Letter('J'), KeyCode::Left}, {Button::Left, KeyCode::None}, {Letter('A'), KeyCode::A}}},
        {"pause on P: Escape still backs out, which pauses too",
         {{Action::Pause, Letter('P')}},
         {{Letter('P'), KeyCode::Pause}, {Button::Escape, KeyCode::Escape}}},
        {"back on X: Escape pauses only",
         {{Action::Back, Letter('X')}},
         {{Letter('X'), KeyCode::Escape}, {Button::Escape, KeyCode::Pause}}},
        {"confirm on the left arrow takes it from steering",
         {{Action::Confirm, Button::Left}},
         {{Button::Left, KeyCode::Return}, {Button::Return, KeyCode::None}, {Button::Space, KeyCode::Space}}},
        {"a pad button: the pad's key of the action",
         {{Action::SteerLeft, Button::PadX}, {Action::Confirm, Button::PadLeft}},
         {{Button::PadX, KeyCode::PadLeft}, {Button::PadLeft, KeyCode::PadA}, {Button::PadA, KeyCode::None}}},
        {"a key bound again moves from one action to the other",
         {{Action::SteerLeft, Letter('J')}, {Action::SteerRight, Letter('J')}},
         {{Letter('J'), KeyCode::Right}, {Button::Left, KeyCode::None}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Bind changes the object, so each case needs its own defaults or it would inherit the
        // bindings of the cases before it.
        KeyBindings bindings = KeyBindings::Defaults();
        for (auto [action, button] : test.bound)
            bindings.Bind(action, button);
        for (auto [button, key] : test.gives)
            EXPECT_EQ(bindings.GameKey(button), key) << buttons::Name(button);
    }
}

TEST(KeyBindings, APressReachesTheInputAsItsGameKeyAndItsButton) {
    KeyBindings bindings = KeyBindings::Defaults();
    bindings.Bind(Action::SteerRight, Letter('L'));
    Input input;
    input.BeginFrame();
    bindings.Press(input, Letter('L'), true);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);
    EXPECT_EQ(input.PressedButton(), Letter('L'));
    // A new frame clears the pressed button although L is still held down. The axis falls back to
    // 0 only after the release below.
    input.BeginFrame();
    EXPECT_EQ(input.PressedButton(), Button::None);
    bindings.Press(input, Letter('L'), false);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
}

TEST(KeyBindings, ButtonsAreNamedAndReadBackFromTheirNumbers) {
    for (auto [button, name] : std::vector<std::pair<Button, std::string>>{{Button::Left, "LEFT"},
                                                                           {Letter('Z'), "Z"},
                                                                           {buttons::Digit(7), "7"},
                                                                           {buttons::Function(12), "F12"},
                                                                           {Button::PadStart, "PAD START"},
                                                                           {Button::Escape, "ESC"}}) {
        EXPECT_EQ(buttons::Name(button), name);
        EXPECT_EQ(buttons::FromNumber(static_cast<int>(button)), button);
    }
    // Numbers that belong to no button, negative ones included, must come back as Button::None and
    // not as a cast to a value without a name.
    for (int unknown : {0, -1, 76, 255})
        EXPECT_EQ(buttons::FromNumber(unknown), Button::None) << unknown;
}
