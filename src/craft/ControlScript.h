#pragma once
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Material.h"
#include "vocabulary/GameWide.h"

#include <memory>

// The player's craft: homes on the nearest armed gate, rolls or shifts as the player steers,
// flies forward at a speed set by the lives left, and clears the gates it flies through.
class ControlScript : public Behaviour {
  public:
    bool KeyboardControl = false;
    bool PointerControlToo = false; // with KeyboardControl: touches and the mouse steer when no key does
    GameObject* Scripts = nullptr;  // authored: carries the KeyboardControlSwitch
    AudioSource* BackgroundMusic = nullptr; // authored
    AudioSource* ClearedSound = nullptr;    // authored
    AudioSource* StartSound = nullptr;      // authored
    float RotationSpeed = 0;                // homing turn, radians per second
    ObjectRef target;
    int SelectedMode = 0;
    std::shared_ptr<Material> MaterialMeteoritePlayer;           // authored
    std::shared_ptr<Material> MaterialMeteoritePlayerWireframe1; // authored
    std::shared_ptr<Material> MaterialMeteoritePlayerWireframe2; // authored
    std::shared_ptr<Material> MaterialMeteoritePlayerWireframe3; // authored
    int DoubleScoreCounter = 0;
    int SingleScoreCounter = 0;
    Transform* myTransform = nullptr;
    bool AlreadySlowingDown = false;

    // Game-wide, named in the game vocabulary: one value per process, not reset by scene loads.
    static inline bool& Started = game::Started;
    static inline float& PlayerSpeed = game::PlayerSpeed;
    static inline float& IncreasedSpeedFactor = game::IncreasedSpeedFactor;
    static inline int& InvertedControls = game::InvertedControls;
    static inline bool& SteeringLeft = game::SteeringLeft;
    static inline bool& SteeringRight = game::SteeringRight;
    static inline bool& SlowDown = game::SlowDown;
    static inline bool& ShowHowMuchScoreDouble = game::ShowHowMuchScoreDouble;
    static inline bool& ShowHowMuchScoreSingle = game::ShowHowMuchScoreSingle;

    static constexpr float KeyboardRollRate = 300; // degrees per second
    static constexpr float TouchRollRate = 250;

  private:
    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void OnTriggerContact(Collider& other) override;

    Sequence StartUp();
    Sequence Accelerate();
    Sequence ShowHowMuchScoreFunction(int x);
    Sequence MeteoritePlayerColorBlink();

    void FindNearestTarget();
    void TurnTowardsTarget();
    float SteerFromInput(float roll);
    float SteerByKeys(float roll, float h);
    float SteerByTouch(float roll);
    float Steer(float roll, float degreesPerSecond, float direction);
    void WriteRoll(float roll);
    void MoveForward();
};
