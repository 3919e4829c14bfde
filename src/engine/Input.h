#pragma once
#include "engine/Buttons.h"
#include "engine/Math.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class KeyCode {
    None,
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    W,
    S,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    F11,
    LeftAlt,
    RightAlt,
    // A gamepad's, kept apart from the keyboard's keys.
    PadLeft,
    PadRight,
    PadUp,
    PadDown,
    PadA,
    PadB,
    PadStart,
    // Pausing only, for a key the player bound to pause and not to back (Escape does both).
    Pause
};
// Keys as bits, so that a key press never allocates.
class KeySet {
  public:
    bool contains(KeyCode key) const { return bits.test(static_cast<size_t>(key)); }
    void insert(KeyCode key) { bits.set(static_cast<size_t>(key)); }
    void erase(KeyCode key) { bits.reset(static_cast<size_t>(key)); }
    void clear() { bits.reset(); }
    bool empty() const { return bits.none(); }

  private:
    std::bitset<128> bits;
};

// "left", "return", "space", ... (the names of scripted input); KeyCode::None when unknown.
KeyCode KeyFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0}; // pixels, bottom-left origin
    TouchPhase phase = TouchPhase::Began;
};

// One event as it reached the input, from whichever source: what a replay keeps of a frame.
struct InputEvent {
    enum class Kind : uint8_t { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, FocusLost };
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    int fingerId = 0;
    Vec2 position{0, 0};
    bool operator==(const InputEvent&) const = default;
};

// What the player does, as the game reads it in a frame. Backends and input scripts feed events
// between frames; BeginFrame turns them into this frame's view.
class Input {
  public:
    int TouchCount() const { return blocked ? 0 : static_cast<int>(touches.size()); }
    const Touch& GetTouch(int index) const { return touches.at(index); }
    bool GetKeyDown(KeyCode key) const { return !blocked && wentDown.contains(key); }
    bool GetKeyDown(std::string_view name) const { return GetKeyDown(KeyFromName(name)); }
    bool GetKey(KeyCode key) const { return !blocked && held.contains(key); }
    // "Horizontal": -1 for Left, A or the pad's left, +1 for Right, D or the pad's right, 0 for
    // neither or both.
    float GetAxisRaw(std::string_view axisName) const;
    // The desktop's menu keys, by what they mean: Return, Space or the pad's A; Escape or the pad's
    // B; Escape, the pad's Start or a key bound to pause alone (and B, which backs out of a game
    // into its pause).
    bool ConfirmPressed() const;
    bool BackPressed() const;
    bool PausePressed() const;
    // Up or Down (keys or the pad) went down: -1 up, +1 down, 0 neither.
    int MenuStep() const;
    // Any key, pad button or a begun touch: what skips a card.
    bool AnyPressed() const;
    bool FocusLost() const { return focusLost; }
    // The mouse moved in this frame, held or not (seen even when an overlay blocks the frame).
    bool PointerMoved() const { return pointerMoved; }
    // The physical key or pad button that went down in this frame, whatever it means to the game:
    // what the settings bind an action to. Not kept by replays.
    Button PressedButton() const { return blocked ? Button::None : pressedButton; }
    // Where a touch was lifted in this frame (pixels, bottom-left origin), if one was.
    std::optional<Vec2> LiftedTouch() const;

    // Text typed in this frame (UTF-8), as the keyboard's layout makes it.
    const std::string& TypedText() const { return blocked ? noText : typed; }
    // The whole text of a field that the platform edits itself (the page's input box, which a
    // phone's keyboard types into), when it changed in this frame.
    const std::optional<std::string>& EditedText() const { return blocked ? noEdit : edited; }

    // An overlay takes the rest of this frame's input: the game then sees no touch, key or axis.
    void Block() { blocked = true; }
    // An overlay closed by a press that means "go on": the game sees the rest of this frame only
    // as a confirm, whichever key, button or click it was.
    void HandOnAsConfirm() {
        blocked = true;
        handedOnConfirm = true;
    }
    bool IsBlocked() const { return blocked; }

    // Events.
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void TouchDown(int fingerId, Vec2 position);
    void TouchMove(int fingerId, Vec2 position);
    void TouchUp(int fingerId);
    void LoseFocus();
    void PressButton(Button button) { pressedButton = button; }
    // Lifts every held key, as after the keys' meanings changed under a held one.
    void ReleaseKeys();
    void MovePointer() { pointerMoved = true; }
    void Apply(const InputEvent& event);
    // Told of every event as it comes (a replay's recorder); null for none.
    void SetObserver(std::function<void(const InputEvent&)> observer) {
        this->observer = std::move(observer);
    }

    // What a frame hands the next one: held keys and live touches.
    struct State {
        std::vector<KeyCode> held;
        std::vector<Touch> touches;
        std::vector<int> lifted;
    };
    // Into a state kept from frame to frame: its lists keep their room, and a frame allocates nothing.
    void Save(State& state) const;
    void Restore(const State& state);
    void TypeText(std::string_view text) { typed.append(text); }
    void EditText(std::string text) { edited = std::move(text); }

    // Ages last frame's touches and key presses; call before this frame's events.
    void BeginFrame();

  private:
    Touch* FindTouch(int fingerId);
    void Note(const InputEvent& event) {
        if (observer)
            observer(event);
    }

    std::vector<Touch> touches;
    std::vector<int> liftedThisFrame;
    KeySet held;
    KeySet wentDown;
    Button pressedButton = Button::None;
    bool focusLost = false;
    bool pointerMoved = false;
    bool blocked = false;
    bool handedOnConfirm = false;
    std::function<void(const InputEvent&)> observer;
    std::string typed;
    std::optional<std::string> edited;
    inline static const std::string noText;
    inline static const std::optional<std::string> noEdit;
};
