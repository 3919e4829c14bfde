#pragma once
#include "engine/Backend.h"
#include "engine/Behaviour.h"

class Store;
class World;

// The player's stored settings put to work: the two volumes, fullscreen and smooth edges at start, and a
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
    static bool ReduceFlashing(Store& store);
    static SmoothEdgesMode SmoothEdges(Store& store);
    static void SetSmoothEdges(World& world, SmoothEdgesMode mode);
    static void ApplyVolumes(World& world);

  private:
    void OnStart() override;
    void OnFrame() override;

    void RememberWindowSize();

    bool fullscreenSeen = false;
    ScreenSize windowSeen;
};
