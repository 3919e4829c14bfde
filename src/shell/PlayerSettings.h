#pragma once
#include "engine/Backend.h"
#include "engine/Behaviour.h"
#include "engine/KeyBindings.h"

class Store;
class World;

// The player's stored settings put to work: the two volumes, fullscreen, smooth edges and the key
// bindings at start, and a
// fullscreen switched with F11 or Alt+Enter remembered. Lives on the app object.
class PlayerSettings : public Behaviour {
  public:
    PlayerSettings() { runsWhilePaused = true; }

    static constexpr int VolumeSteps = 10;
    // Set by the launch: a window opened without --size or --fullscreen takes its last size back,
    // and a window's size is kept as it changes.
    static inline bool RememberWindow = false;
    // 0..VolumeSteps.
    static int MusicLevel(Store& store);
    static int EffectsLevel(Store& store);
    static void SetMusicLevel(World& world, int level);
    static void SetEffectsLevel(World& world, int level);
    static void SetFullscreen(World& world, bool fullscreen);
    // The stored display settings; a stored value out of range is the default, with a line.
    static DisplayMode StoredDisplay(World& world);
    // Applies a display mode at once and stores it.
    static void SetDisplay(World& world, const DisplayMode& mode);
    // Frames a second, 0 for unlimited.
    static constexpr int FrameCaps[] = {30, 60, 120, 144, 0};
    static int FrameCap(World& world);
    static void SetFrameCap(World& world, int cap);
    static bool FpsCounter(Store& store);
    static bool ReduceFlashing(Store& store);
    static SmoothEdgesMode SmoothEdges(Store& store);
    static void SetSmoothEdges(World& world, SmoothEdgesMode mode);
    static void ApplyVolumes(World& world);
    // The stored bindings; a stored number that names no button is the default, with a line.
    static KeyBindings Bindings(World& world);
    // Stores the bindings and gives them to the backend at once.
    static void SetBindings(World& world, const KeyBindings& bindings);

  private:
    void OnStart() override;
    void OnFrame() override;

    void RememberWindowSize();
    static void StoreDisplay(Store& store, const DisplayMode& mode);

    DisplayMode displaySeen;
    ScreenSize windowSeen;
};
