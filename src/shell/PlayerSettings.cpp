/*
 * Keeps the player's choices as whole numbers in the store and puts them into effect on the
 * backend, the audio and the clock. The numbers are coded so that 0 stands for the default, which
 * is why some are stored reversed, as steps down or as "off". The setters both store and apply a
 * choice, OnStart applies what earlier runs stored, and OnFrame picks up window changes made
 * outside the settings.
 */
#include "shell/PlayerSettings.h"

#include "clients/Store.h"
#include "engine/Audio.h"
#include "engine/World.h"
#include "vocabulary/StoredKeys.h"

#include <algorithm>
#include <string>

namespace {
// The store holds the steps below full volume, so 0 is full and a stored 3 is VolumeSteps - 3.
// Numbers outside the range end at silence or full.
int Level(Store& store, const char* stepsDownKey) {
    return std::clamp(PlayerSettings::VolumeSteps - store.GetInt(stepsDownKey), 0,
                      PlayerSettings::VolumeSteps);
}

void StoreLevel(Store& store, const char* stepsDownKey, int level) {
    store.SetInt(stepsDownKey,
                 PlayerSettings::VolumeSteps - std::clamp(level, 0, PlayerSettings::VolumeSteps));
}

// Without the cast the division would be of whole numbers and give 0 for every level below full.
float Volume(int level) {
    return static_cast<float>(level) / PlayerSettings::VolumeSteps;
}

// Marks a deliberate "nothing", which 0 cannot do because it already means the default. Buttons
// and the frame cap share it.
constexpr int Unbound = -1;
constexpr int DefaultFrameCap = 60;
constexpr int MaxSide = 1 << 15;
constexpr int MaxDisplays = 16;

// A stored whole number from first to last; another is 0, said in a line.
int StoredChoice(World& world, const char* key, int first, int last) {
    // A bad value becomes 0 whatever the range, so the range passed in has to include 0 and 0 has
    // to be the default.
    int value = world.GetStore().GetInt(key);
    if (value >= first && value <= last)
        return value;
    world.GetLog().Warning("stored " + std::string(key) + " " + std::to_string(value) + " is out of range (" +
                           std::to_string(first) + " to " + std::to_string(last) + "): the default instead");
    return 0;
}

// A 0 follows the default, Unbound is a slot the player emptied, and a number that names no button
// falls back with a warning.
Button StoredButton(World& world, const char* key, Button fallback) {
    int value = world.GetStore().GetInt(key);
    if (value == 0)
        return fallback;
    if (value == Unbound)
        return Button::None;
    Button button = buttons::FromNumber(value);
    if (button == Button::None) {
        world.GetLog().Warning("stored " + std::string(key) + " " + std::to_string(value) +
                               " names no key or button: the default " + buttons::Name(fallback) +
                               " instead");
        return fallback;
    }
    return button;
}

// The default is tested first. Where the default is itself None, None is stored as 0 and still
// reads back as None by way of the fallback.
void StoreButton(Store& store, const char* key, Button button, Button fallback) {
    store.SetInt(key, button == fallback ? 0 : button == Button::None ? Unbound : static_cast<int>(button));
}
} // namespace

int PlayerSettings::MusicLevel(Store& store) {
    return Level(store, stored::MusicVolumeDown);
}

int PlayerSettings::EffectsLevel(Store& store) {
    return Level(store, stored::EffectsVolumeDown);
}

void PlayerSettings::SetMusicLevel(World& world, int level) {
    StoreLevel(world.GetStore(), stored::MusicVolumeDown, level);
    // ApplyVolumes reads the levels from the store, so the new one has to be stored before this
    // call.
    ApplyVolumes(world);
}

void PlayerSettings::SetEffectsLevel(World& world, int level) {
    StoreLevel(world.GetStore(), stored::EffectsVolumeDown, level);
    ApplyVolumes(world);
}

void PlayerSettings::ApplyVolumes(World& world) {
    world.Audio().SetGroupVolume(AudioGroup::Music, Volume(MusicLevel(world.GetStore())));
    world.Audio().SetGroupVolume(AudioGroup::Effects, Volume(EffectsLevel(world.GetStore())));
}

KeyBindings PlayerSettings::Bindings(World& world) {
    KeyBindings defaults = KeyBindings::Defaults(), bindings;
    // The stored names are looked up by the action's number, so the order of Action and of the
    // three name tables must stay in step. Each slot falls back by itself: one bad number does not
    // cost the action its other buttons.
    for (int i = 0; i < ActionCount; ++i) {
        auto action = static_cast<Action>(i);
        const KeyBindings::Binding& fallback = defaults.Of(action);
        bindings.Set(action, {{StoredButton(world, stored::BoundKey[i], fallback.keys[0]),
                               StoredButton(world, stored::BoundSecondKey[i], fallback.keys[1])},
                              StoredButton(world, stored::BoundPadButton[i], fallback.pad)});
    }
    return bindings;
}

void PlayerSettings::SetBindings(World& world, const KeyBindings& bindings) {
    KeyBindings defaults = KeyBindings::Defaults();
    for (int i = 0; i < ActionCount; ++i) {
        auto action = static_cast<Action>(i);
        const KeyBindings::Binding &binding = bindings.Of(action), &fallback = defaults.Of(action);
        // Only departures from the defaults are stored as button numbers, so an untouched slot
        // follows a default that changes later.
        StoreButton(world.GetStore(), stored::BoundKey[i], binding.keys[0], fallback.keys[0]);
        StoreButton(world.GetStore(), stored::BoundSecondKey[i], binding.keys[1], fallback.keys[1]);
        StoreButton(world.GetStore(), stored::BoundPadButton[i], binding.pad, fallback.pad);
    }
    world.GetBackend().SetBindings(bindings);
}

void PlayerSettings::SetFullscreen(World& world, bool fullscreen) {
    world.GetBackend().SetFullscreen(fullscreen);
    world.GetStore().SetInt(stored::Fullscreen, fullscreen ? 1 : 0);
}

DisplayMode PlayerSettings::StoredDisplay(World& world) {
    DisplayMode mode;
    // The kind counts only when fullscreen is on; a windowed choice leaves the mode's window as
    // constructed.
    if (StoredChoice(world, stored::Fullscreen, 0, 1) == 1)
        mode.window = StoredChoice(world, stored::FullscreenKind, 0, 1) == 1 ? WindowMode::Fullscreen
                                                                             : WindowMode::Borderless;
    int width = StoredChoice(world, stored::FullscreenWidth, 0, MaxSide);
    int height = StoredChoice(world, stored::FullscreenHeight, 0, MaxSide);
    // A size needs both sides; with either at 0 the mode keeps the size it was constructed with.
    if (width > 0 && height > 0)
        mode.fullscreenSize = {width, height};
    mode.display = StoredChoice(world, stored::Display, 0, MaxDisplays - 1);
    mode.vsync = StoredChoice(world, stored::VsyncOff, 0, 1) == 0;
    return mode;
}

void PlayerSettings::SetDisplay(World& world, const DisplayMode& mode) {
    world.GetBackend().SetDisplay(mode);
    StoreDisplay(world.GetStore(), mode);
}

// The window mode takes two numbers: windowed is 0 and 0, borderless 1 and 0, fullscreen 1 and 1.
// StoredDisplay reads them back the same way, so the two must change together.
void PlayerSettings::StoreDisplay(Store& store, const DisplayMode& mode) {
    store.SetInt(stored::Fullscreen, mode.window == WindowMode::Windowed ? 0 : 1);
    store.SetInt(stored::FullscreenKind, mode.window == WindowMode::Fullscreen ? 1 : 0);
    store.SetInt(stored::FullscreenWidth, mode.fullscreenSize.width);
    store.SetInt(stored::FullscreenHeight, mode.fullscreenSize.height);
    store.SetInt(stored::Display, mode.display);
    store.SetInt(stored::VsyncOff, mode.vsync ? 0 : 1);
}

// A stored 0 gives 60, Unbound gives a cap of 0, and other numbers must be among FrameCaps or they
// give 60 with a warning.
int PlayerSettings::FrameCap(World& world) {
    int stored = world.GetStore().GetInt(stored::FrameCap);
    if (stored == 0)
        return DefaultFrameCap;
    if (stored == Unbound)
        return 0;
    if (std::find(std::begin(FrameCaps), std::end(FrameCaps), stored) == std::end(FrameCaps)) {
        world.GetLog().Warning("stored " + std::string(stored::FrameCap) + " " + std::to_string(stored) +
                               " is not a frame cap: " + std::to_string(DefaultFrameCap) + " instead");
        return DefaultFrameCap;
    }
    return stored;
}

void PlayerSettings::SetFrameCap(World& world, int cap) {
    world.GetClock().SetTargetFrameRate(cap);
    // A cap of 60 is stored as 0, a cap of 0 as -1, and others as themselves. One missing from
    // FrameCaps would hold for this run but be refused at the next start.
    world.GetStore().SetInt(stored::FrameCap, cap == DefaultFrameCap ? 0 : cap == 0 ? Unbound : cap);
}

bool PlayerSettings::FpsCounter(Store& store) {
    return store.GetInt(stored::FpsCounter) == 1;
}

bool PlayerSettings::ReduceFlashing(Store& store) {
    return store.GetInt(stored::ReduceFlashing) == 1;
}

// Stored as before there was a choice of three: 1 is off, and a 0 that once meant on is now the
// governor's, which keeps edges smooth where frames have the time.
SmoothEdgesMode PlayerSettings::SmoothEdges(Store& store) {
    switch (store.GetInt(stored::SmoothEdgesOff)) {
    case 1:
        return SmoothEdgesMode::Off;
    case 2:
        return SmoothEdgesMode::On;
    default:
        return SmoothEdgesMode::Auto;
    }
}

void PlayerSettings::SetSmoothEdges(World& world, SmoothEdgesMode mode) {
    world.GetBackend().SetSmoothEdges(mode);
    // The inverse of SmoothEdges: Auto is stored as 0, which its default case reads back.
    int value = mode == SmoothEdgesMode::Off ? 1 : mode == SmoothEdgesMode::On ? 2 : 0;
    world.GetStore().SetInt(stored::SmoothEdgesOff, value);
}

void PlayerSettings::OnStart() {
    ApplyVolumes(GetWorld());
    Backend& backend = GetWorld().GetBackend();
    backend.SetSmoothEdges(SmoothEdges(GetStore()));
    backend.SetBindings(Bindings(GetWorld()));
    // A run started with --fullscreen stays so; otherwise the last choice stands.
    ScreenSize stored{GetStore().GetInt(stored::WindowWidth), GetStore().GetInt(stored::WindowHeight)};
    if (RememberWindow && stored.width > 0 && stored.height > 0)
        backend.ResizeWindow(stored);
    DisplayMode mode = StoredDisplay(GetWorld());
    // A stored windowed choice would take a window that is already fullscreen out of it, so
    // borderless stands in for it.
    if (backend.IsFullscreen() && mode.window == WindowMode::Windowed)
        mode.window = WindowMode::Borderless;
    // A backend without window modes gets just the plain fullscreen switch, and for a windowed
    // choice no call at all.
    if (backend.HasWindowModes())
        backend.SetDisplay(mode);
    else if (mode.window != WindowMode::Windowed)
        backend.SetFullscreen(true);
    GetWorld().GetClock().SetTargetFrameRate(FrameCap(GetWorld()));
    // Noted after the calls above, so that OnFrame does not take the restored window for a change
    // by the player.
    displaySeen = backend.Display();
    windowSeen = backend.WindowSize();
}

void PlayerSettings::OnFrame() {
    RememberWindowSize();
    // F11 and Alt+Enter switch the window without the settings.
    const DisplayMode& mode = GetWorld().GetBackend().Display();
    if (mode == displaySeen)
        return;
    displaySeen = mode;
    StoreDisplay(GetStore(), mode);
}

void PlayerSettings::RememberWindowSize() {
    Backend& backend = GetWorld().GetBackend();
    ScreenSize size = backend.WindowSize();
    // The size of a fullscreen window must not replace the one to go back to, and an unchanged
    // size spares the store a write each frame.
    if (!RememberWindow || backend.IsFullscreen() ||
        (size.width == windowSeen.width && size.height == windowSeen.height))
        return;
    windowSeen = size;
    GetStore().SetInt(stored::WindowWidth, size.width);
    GetStore().SetInt(stored::WindowHeight, size.height);
}
