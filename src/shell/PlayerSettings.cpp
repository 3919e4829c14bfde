#include "shell/PlayerSettings.h"

#include "clients/Store.h"
#include "engine/Audio.h"
#include "engine/World.h"
#include "rules/StoredSettings.h"

#include <algorithm>

namespace {
int Level(Store& store, const char* stepsDownKey) {
    return std::clamp(PlayerSettings::VolumeSteps - store.GetInt(stepsDownKey), 0,
                      PlayerSettings::VolumeSteps);
}

void StoreLevel(Store& store, const char* stepsDownKey, int level) {
    store.SetInt(stepsDownKey,
                 PlayerSettings::VolumeSteps - std::clamp(level, 0, PlayerSettings::VolumeSteps));
}

float Volume(int level) {
    return static_cast<float>(level) / PlayerSettings::VolumeSteps;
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

void PlayerSettings::SetFullscreen(World& world, bool fullscreen) {
    world.GetBackend().SetFullscreen(fullscreen);
    world.GetStore().SetInt(stored::Fullscreen, fullscreen ? 1 : 0);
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
    int value = mode == SmoothEdgesMode::Off ? 1 : mode == SmoothEdgesMode::On ? 2 : 0;
    world.GetStore().SetInt(stored::SmoothEdgesOff, value);
}

void PlayerSettings::OnStart() {
    ApplyVolumes(GetWorld());
    Backend& backend = GetWorld().GetBackend();
    backend.SetSmoothEdges(SmoothEdges(GetStore()));
    // A run started with --fullscreen stays so; otherwise the last choice stands.
    ScreenSize stored{GetStore().GetInt(stored::WindowWidth), GetStore().GetInt(stored::WindowHeight)};
    if (RememberWindow && stored.width > 0 && stored.height > 0)
        backend.ResizeWindow(stored);
    if (GetStore().GetInt(stored::Fullscreen) == 1)
        backend.SetFullscreen(true);
    fullscreenSeen = backend.IsFullscreen();
    windowSeen = backend.WindowSize();
}

void PlayerSettings::OnFrame() {
    RememberWindowSize();
    bool fullscreen = GetWorld().GetBackend().IsFullscreen();
    if (fullscreen == fullscreenSeen)
        return;
    fullscreenSeen = fullscreen;
    GetStore().SetInt(stored::Fullscreen, fullscreen ? 1 : 0);
}

void PlayerSettings::RememberWindowSize() {
    Backend& backend = GetWorld().GetBackend();
    ScreenSize size = backend.WindowSize();
    if (!RememberWindow || backend.IsFullscreen() ||
        (size.width == windowSeen.width && size.height == windowSeen.height))
        return;
    windowSeen = size;
    GetStore().SetInt(stored::WindowWidth, size.width);
    GetStore().SetInt(stored::WindowHeight, size.height);
}
