#include "engine/KeyBindings.h"

#include <optional>

namespace {
constexpr std::array<Action, ActionCount> Actions{Action::SteerLeft, Action::SteerRight, Action::Pause,
                                                  Action::Confirm, Action::Back};

bool MayShare(Action a, Action b) {
    return (a == Action::Pause && b == Action::Back) || (a == Action::Back && b == Action::Pause);
}

// The game key of an action, from a key or from a pad. Back pauses a game as well, so a button
// that does both is Back's.
KeyCode ActionKey(Action action, bool pad) {
    switch (action) {
    case Action::SteerLeft:
        return pad ? KeyCode::PadLeft : KeyCode::Left;
    case Action::SteerRight:
        return pad ? KeyCode::PadRight : KeyCode::Right;
    case Action::Pause:
        return pad ? KeyCode::PadStart : KeyCode::Pause;
    case Action::Confirm:
        return pad ? KeyCode::PadA : KeyCode::Return;
    case Action::Back:
        return pad ? KeyCode::PadB : KeyCode::Escape;
    }
    return KeyCode::None;
}

// What an unbound button is to the game.
KeyCode OwnKey(Button button) {
    switch (button) {
    case Button::Left:
        return KeyCode::Left;
    case Button::Right:
        return KeyCode::Right;
    case Button::Up:
        return KeyCode::Up;
    case Button::Down:
        return KeyCode::Down;
    case Button::Space:
        return KeyCode::Space;
    case Button::Return:
        return KeyCode::Return;
    case Button::Escape:
        return KeyCode::Escape;
    case Button::Backspace:
        return KeyCode::Backspace;
    case Button::Tab:
        return KeyCode::Tab;
    case Button::LeftAlt:
        return KeyCode::LeftAlt;
    case Button::RightAlt:
        return KeyCode::RightAlt;
    case Button::PadUp:
        return KeyCode::PadUp;
    case Button::PadDown:
        return KeyCode::PadDown;
    case Button::PadLeft:
        return KeyCode::PadLeft;
    case Button::PadRight:
        return KeyCode::PadRight;
    case Button::PadA:
        return KeyCode::PadA;
    case Button::PadB:
        return KeyCode::PadB;
    case Button::PadStart:
        return KeyCode::PadStart;
    default:
        break;
    }
    if (button == buttons::Letter('A'))
        return KeyCode::A;
    if (button == buttons::Letter('D'))
        return KeyCode::D;
    if (button == buttons::Function(11))
        return KeyCode::F11;
    if (button == buttons::Letter('S'))
        return KeyCode::S;
    if (button == buttons::Letter('W'))
        return KeyCode::W;
    return KeyCode::None;
}

// The action that the input reads a game key as, if any (Escape and the pad's B are back's, which
// pauses a game too).
std::optional<Action> Meaning(KeyCode key) {
    switch (key) {
    case KeyCode::Left:
    case KeyCode::A:
    case KeyCode::PadLeft:
        return Action::SteerLeft;
    case KeyCode::Right:
    case KeyCode::D:
    case KeyCode::PadRight:
        return Action::SteerRight;
    case KeyCode::Return:
    case KeyCode::Space:
    case KeyCode::PadA:
        return Action::Confirm;
    case KeyCode::Escape:
    case KeyCode::PadB:
        return Action::Back;
    case KeyCode::Pause:
    case KeyCode::PadStart:
        return Action::Pause;
    default:
        return std::nullopt;
    }
}

bool Holds(const KeyBindings::Binding& binding, Button button) {
    return binding.pad == button || binding.keys[0] == button || binding.keys[1] == button;
}
} // namespace

KeyBindings KeyBindings::Defaults() {
    KeyBindings defaults;
    defaults.Set(Action::SteerLeft, {{Button::Left, buttons::Letter('A')}, Button::PadLeft});
    defaults.Set(Action::SteerRight, {{Button::Right, buttons::Letter('D')}, Button::PadRight});
    defaults.Set(Action::Pause, {{Button::Escape, Button::None}, Button::PadStart});
    defaults.Set(Action::Confirm, {{Button::Return, Button::Space}, Button::PadA});
    defaults.Set(Action::Back, {{Button::Escape, Button::None}, Button::PadB});
    return defaults;
}

void KeyBindings::Bind(Action action, Button button) {
    if (button == Button::None)
        return;
    for (Action other : Actions) {
        if (other == action || MayShare(action, other))
            continue;
        Binding& binding = bindings[static_cast<size_t>(other)];
        for (Button& key : binding.keys)
            if (key == button)
                key = Button::None;
        if (binding.pad == button)
            binding.pad = Button::None;
    }
    Binding& binding = bindings[static_cast<size_t>(action)];
    if (buttons::IsPad(button)) {
        binding.pad = button;
        return;
    }
    if (binding.keys[1] == button)
        binding.keys[1] = Button::None;
    binding.keys[0] = button;
}

// A bound button keeps its own game key where that already means its action (so the defaults give
// every key as itself, and a replay viewer's Space stays Space); an unbound one loses a key that
// means an action, as the player has moved that action elsewhere.
KeyCode KeyBindings::GameKey(Button button) const {
    if (button == Button::None)
        return KeyCode::None;
    KeyCode own = OwnKey(button);
    // Back before pause: a button bound to both is back's, which pauses a game too.
    for (Action action :
         {Action::SteerLeft, Action::SteerRight, Action::Confirm, Action::Back, Action::Pause})
        if (Holds(Of(action), button))
            return Meaning(own) == action ? own : ActionKey(action, buttons::IsPad(button));
    return Meaning(own) ? KeyCode::None : own;
}

Button KeyBindings::ButtonOf(KeyCode key) {
    for (int number = 1; number < static_cast<int>(Button::Count); ++number)
        if (Button button = buttons::FromNumber(number); button != Button::None && OwnKey(button) == key)
            return button;
    return Button::None;
}

void KeyBindings::Press(Input& input, Button button, bool down) const {
    if (down)
        input.PressButton(button);
    KeyCode key = GameKey(button);
    if (down)
        input.KeyDown(key);
    else
        input.KeyUp(key);
}
