/*
 * Turns a stream of key, touch and focus events into the view of one frame. BeginFrame comes
 * first: it drops what lasted a single frame and ages the touches; then events arrive, and then
 * the game asks its questions. Events that pass their checks go to the observer before they change
 * the state, and Apply feeds such events back through the same handlers. Save and Restore carry
 * over only what outlives a frame: held keys, touches and pending lifts.
 */
#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
// Also the list of keys that ReleaseKeys and Save walk: a key code without a row here would stay
// held in the one and be left out of the other.
constexpr std::array<std::pair<KeyCode, std::string_view>, 24> KeyNames{{
    {KeyCode::Left, "left"},
    {KeyCode::Right, "right"},
    {KeyCode::Up, "up"},
    {KeyCode::Down, "down"},
    {KeyCode::A, "a"},
    {KeyCode::D, "d"},
    {KeyCode::W, "w"},
    {KeyCode::S, "s"},
    {KeyCode::Space, "space"},
    {KeyCode::Return, "return"},
    {KeyCode::Escape, "escape"},
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Tab, "tab"},
    {KeyCode::F11, "f11"},
    {KeyCode::LeftAlt, "left alt"},
    {KeyCode::RightAlt, "right alt"},
    {KeyCode::PadLeft, "pad left"},
    {KeyCode::PadRight, "pad right"},
    {KeyCode::PadUp, "pad up"},
    {KeyCode::PadDown, "pad down"},
    {KeyCode::PadA, "pad a"},
    {KeyCode::PadB, "pad b"},
    {KeyCode::PadStart, "pad start"},
    {KeyCode::Pause, "pause"},
}};
} // namespace

KeyCode KeyFromName(std::string_view name) {
    for (auto& [key, keyName] : KeyNames)
        if (keyName == name)
            return key;
    return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
    for (auto& [code, keyName] : KeyNames)
        if (code == key)
            return keyName;
    return "none";
}

float Input::GetAxisRaw(std::string_view axisName) const {
    if (axisName != "Horizontal")
        return 0;
    bool left = GetKey(KeyCode::Left) || GetKey(KeyCode::A) || GetKey(KeyCode::PadLeft);
    bool right = GetKey(KeyCode::Right) || GetKey(KeyCode::D) || GetKey(KeyCode::PadRight);
    return static_cast<float>(right) - static_cast<float>(left);
}

bool Input::ConfirmPressed() const {
    // HandOnAsConfirm also blocks the frame, which makes GetKeyDown false, so its flag has to be
    // read apart from the keys.
    return handedOnConfirm || GetKeyDown(KeyCode::Return) || GetKeyDown(KeyCode::Space) ||
           GetKeyDown(KeyCode::PadA);
}

bool Input::BackPressed() const {
    return GetKeyDown(KeyCode::Escape) || GetKeyDown(KeyCode::PadB);
}

bool Input::PausePressed() const {
    return BackPressed() || GetKeyDown(KeyCode::PadStart) || GetKeyDown(KeyCode::Pause);
}

int Input::MenuStep() const {
    bool up = GetKeyDown(KeyCode::Up) || GetKeyDown(KeyCode::PadUp);
    bool down = GetKeyDown(KeyCode::Down) || GetKeyDown(KeyCode::PadDown);
    return static_cast<int>(down) - static_cast<int>(up);
}

bool Input::AnyPressed() const {
    // Looks at the touches directly, past the check in TouchCount, so blocked has to be tested
    // below.
    bool touchBegan = std::any_of(touches.begin(), touches.end(),
                                  [](const Touch& touch) { return touch.phase == TouchPhase::Began; });
    return !blocked && (!wentDown.empty() || touchBegan);
}

// Each event is told to the observer only when it changes what the game can read: a replay then
// holds no key lifted that was not held, nor a move of a finger that is not down.
void Input::KeyDown(KeyCode key) {
    // A repeat of a key already held is dropped here, so holding a key counts as one press.
    if (key == KeyCode::None || held.contains(key))
        return;
    Note({.kind = InputEvent::Kind::KeyDown, .key = key});
    wentDown.insert(key);
    held.insert(key);
}

void Input::KeyUp(KeyCode key) {
    if (!held.contains(key))
        return;
    Note({.kind = InputEvent::Kind::KeyUp, .key = key});
    // wentDown keeps the key: a press and release between two calls of BeginFrame still reads as a
    // press.
    held.erase(key);
}

// Passes over ended touches, as the same finger may come down again before BeginFrame removes
// them; TouchDown then adds a new touch. The pointer holds only until the list next changes.
Touch* Input::FindTouch(int fingerId) {
    for (auto& touch : touches)
        if (touch.fingerId == fingerId && touch.phase != TouchPhase::Ended)
            return &touch;
    return nullptr;
}

void Input::TouchDown(int fingerId, Vec2 position) {
    Note({.kind = InputEvent::Kind::TouchDown, .fingerId = fingerId, .position = position});
    // A finger already down is only moved: a second entry with its id would never be found by
    // later moves and lifts while the first is live.
    if (Touch* existing = FindTouch(fingerId)) {
        existing->position = position;
        return;
    }
    touches.push_back({fingerId, position, TouchPhase::Began});
}

void Input::TouchMove(int fingerId, Vec2 position) {
    if (Touch* touch = FindTouch(fingerId)) {
        Note({.kind = InputEvent::Kind::TouchMove, .fingerId = fingerId, .position = position});
        // A touch that moves in its first frame stays Began, or the game would miss its start.
        if (touch->phase != TouchPhase::Began)
            touch->phase = TouchPhase::Moved;
        touch->position = position;
    }
}

void Input::TouchUp(int fingerId) {
    Touch* touch = FindTouch(fingerId);
    if (!touch)
        return;
    Note({.kind = InputEvent::Kind::TouchUp, .fingerId = fingerId});
    // A touch that began in this frame is seen as begun first, and as ended in the next frame.
    if (touch->phase == TouchPhase::Began)
        liftedThisFrame.push_back(fingerId);
    else
        touch->phase = TouchPhase::Ended;
}

void Input::LoseFocus() {
    Note({.kind = InputEvent::Kind::FocusLost});
    focusLost = true;
    // Cleared without KeyUp, so the observer hears of one lost focus instead of a lift per key;
    // applying that event clears the same things again.
    held.clear();
    for (auto& touch : touches)
        touch.phase = TouchPhase::Ended;
}

// Goes through KeyUp, which skips keys that are not held, so the observer is told of just the real
// lifts.
void Input::ReleaseKeys() {
    for (auto& [key, name] : KeyNames)
        KeyUp(key);
}

void Input::Apply(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::KeyDown:
        return KeyDown(event.key);
    case InputEvent::Kind::KeyUp:
        return KeyUp(event.key);
    case InputEvent::Kind::TouchDown:
        return TouchDown(event.fingerId, event.position);
    case InputEvent::Kind::TouchMove:
        return TouchMove(event.fingerId, event.position);
    case InputEvent::Kind::TouchUp:
        return TouchUp(event.fingerId);
    case InputEvent::Kind::FocusLost:
        return LoseFocus();
    }
}

// Presses, typed text and the other one-frame values are left out, as BeginFrame clears them
// anyway.
void Input::Save(State& state) const {
    state.held.clear();
    for (auto& [key, name] : KeyNames)
        if (held.contains(key))
            state.held.push_back(key);
    state.touches.assign(touches.begin(), touches.end());
    state.lifted.assign(liftedThisFrame.begin(), liftedThisFrame.end());
}

// Replaces the state without telling the observer, and leaves this frame's presses as they are.
void Input::Restore(const State& state) {
    held.clear();
    for (KeyCode key : state.held)
        held.insert(key);
    touches = state.touches;
    liftedThisFrame = state.lifted;
}

// Gives the first ended touch in the list; a blocked frame counts no touches and so gives none.
std::optional<Vec2> Input::LiftedTouch() const {
    for (int i = 0; i < TouchCount(); ++i)
        if (touches[i].phase == TouchPhase::Ended)
            return touches[i].position;
    return std::nullopt;
}

void Input::BeginFrame() {
    wentDown.clear();
    pressedButton = Button::None;
    typed.clear();
    edited.reset();
    focusLost = false;
    pointerMoved = false;
    blocked = false;
    handedOnConfirm = false;
    // Old ended touches must go before the phases are rewritten, or they would come back as
    // Stationary. A tap begun and lifted in frame 1 is Began there, turns Ended below for frame 2,
    // and is erased here in frame 3.
    std::erase_if(touches, [](const Touch& touch) { return touch.phase == TouchPhase::Ended; });
    for (auto& touch : touches) {
        bool lifted = std::find(liftedThisFrame.begin(), liftedThisFrame.end(), touch.fingerId) !=
                      liftedThisFrame.end();
        touch.phase = lifted ? TouchPhase::Ended : TouchPhase::Stationary;
    }
    liftedThisFrame.clear();
}
