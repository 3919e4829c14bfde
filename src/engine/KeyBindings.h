#pragma once
#include "engine/Buttons.h"
#include "engine/Input.h"

#include <array>

// What the player can bind to keys and pad buttons of their choice.
enum class Action : uint8_t { SteerLeft, SteerRight, Pause, Confirm, Back };
inline constexpr int ActionCount = 5;

// Which keys and pad button do each action. A backend turns a physical press into the game key
// that the game reads for its action (Left steers left, Return confirms, ...), so the game, its
// scripts and its replays see the same keys however the player has bound them; a button bound to
// nothing passes as the game's own key for it, where the game has one (Up, Down, S, F11, ...).
class KeyBindings {
  public:
    struct Binding {
        // The first is the one the player chose; the second a default's alternative (A for Left).
        std::array<Button, 2> keys{};
        Button pad = Button::None;
        bool operator==(const Binding&) const = default;
    };

    static KeyBindings Defaults();

    const Binding& Of(Action action) const { return bindings[static_cast<size_t>(action)]; }
    // A key becomes the action's first key, a pad button its pad button. The button is taken from
    // every other action, except that pause and back may share one (Escape), as one is for a game
    // and the other for the menus.
    void Bind(Action action, Button button);
    // Leaves a binding as given, for the store's values.
    void Set(Action action, Binding binding) { bindings[static_cast<size_t>(action)] = binding; }

    // The game key that a physical press means; None for a button that means nothing to the game.
    KeyCode GameKey(Button button) const;
    // The physical button whose own game key this is (Button::None for the pause key).
    static Button ButtonOf(KeyCode key);
    // A physical press or release into the input as its game key.
    void Press(Input& input, Button button, bool down) const;

    bool operator==(const KeyBindings&) const = default;

  private:
    std::array<Binding, ActionCount> bindings{};
};
