#pragma once
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Material.h"
#include "engine/Rendering.h"
#include "engine/UtcDate.h"
#include "vocabulary/GameWide.h"

#include <memory>

// The rules of a game: its start, the level-up ladder, the colour sets and game over.
class ScoringScript : public Behaviour {
  public:
    // Authored by the game scene.
    Renderer* Follower = nullptr;
    Renderer* FollowerParticles = nullptr;
    Renderer* Trail = nullptr;
    ::Camera* Camera = nullptr;                 // the game camera
    GameObject* CameraGameObject = nullptr;     // carries the "CameraGameOverAnim" clip
    Renderer* MeteoriteSpawnedPrefab = nullptr; // its material tints every spawned meteorite
    AudioSource* BackgroundMusic = nullptr;
    GameObject* CenterMeteorite = nullptr; // hidden at game over
    std::shared_ptr<Material> MaterialFollower;
    std::shared_ptr<Material> MaterialFollowerWireframe1;
    std::shared_ptr<Material> MaterialFollowerWireframe2;
    std::shared_ptr<Material> MaterialFollowerWireframe3;
    std::shared_ptr<Material> MaterialMeteoritePlayer;
    std::shared_ptr<Material> MaterialMeteoritePlayerWireframe1;
    std::shared_ptr<Material> MaterialMeteoritePlayerWireframe2;
    std::shared_ptr<Material> MaterialMeteoritePlayerWireframe3;
    std::shared_ptr<Material> MaterialMeteoriteSpawned;
    std::shared_ptr<Material> MaterialMeteoriteSpawnedWireframe1;
    std::shared_ptr<Material> MaterialMeteoriteSpawnedWireframe2;
    std::shared_ptr<Material> MaterialMeteoriteSpawnedWireframe3;

    // Game-wide, named in the game vocabulary: one value per process, not reset by scene loads.
    static inline int& Score = game::Score;
    static inline int& BestScore = game::BestScore;
    static inline int& ClearedWaypoints = game::ClearedWaypoints;
    static inline int& Life = game::Life;
    static inline bool& GameOver = game::GameOver;
    static inline bool& ShowGameOverGUI = game::ShowGameOverGUI;
    static inline Color& ArrowSpriteColor = game::ArrowSpriteColor;
    static inline Color& FollowerColor = game::FollowerColor;

    int ColorSet = 0; // 1 to 8, one per step of the level-up ladder
    Color FollowerParticlesColor{};
    Color TrailColor{};
    bool CanChangeBackgroundColor = false; // false while the game opens on white
    Color BackgroundColor{};
    Color MeteoritesColor{};
    int SelectedMode = 0; // the visual mode, read once at the start of a game
    // The player's stored choice, read at the start: blinks slow to at most one flash a second and
    // the background fades to its new colours.
    bool ReduceFlashing = false;

    static constexpr double BlinkPhase = 0.1;
    static constexpr double ReducedBlinkPhase = 0.5;
    static constexpr float BackgroundFadeSeconds = 0.3f; // from one colour to another, at most

    // Set 4 in the modes that pulse its background from black to white and back.
    bool BackgroundPulses() const { return ColorSet == 4 && (SelectedMode == 0 || SelectedMode == 1); }

    // Reports this game's score to the online leaderboard; the outcome goes to the log.
    void SubmitScores();

  private:
    Sequence GameOverFunction();
    Sequence ChangeColors();
    void OnStart() override;
    void OnFrame() override;

    Sequence StartGame();
    void ApplyColors();
    void ClimbLevelLadder();
    void AnimateColors();
    void ShowBackground();
    double Phase() const { return ReduceFlashing ? ReducedBlinkPhase : BlinkPhase; }
    void CheckForGameOver();
    void KeepBestScore();
    void KeepDailyBest(const UtcDate& day);
    void ResetCraftLook();

    void WriteColors(Color follower, Color particles, Color trail, Color background, Color meteorites);
    void WriteSet5Phase(Color blink);
    void WriteSet6Phase(Color follower, Color background);
    void WriteSet7Phase(Color follower);
    Color DarkSetMeteorites() const;
};
