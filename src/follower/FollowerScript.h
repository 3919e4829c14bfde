#pragma once
#include "engine/Behaviour.h"
#include "vocabulary/GameWide.h"

// The follower: flies ahead of the craft from gate to gate and arms each gate it passes.
class FollowerScript : public Behaviour {
  public:
    GameObject* FollowerTrail = nullptr; // authored: switched off at one life

    // Game-wide, named in the game vocabulary: one value per process, not reset by scene loads.
    static inline float& FollowerSpeed = game::FollowerSpeed;

  private:
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerContact(Collider& other) override;

    void FindNearestFreshGate();
    void TurnTowardsTarget();
    float FlightSpeed() const;
    void FlyForward();
    void ArmForOneLife(GameObject& gate);

    float RotationSpeed = 0; // radians per second
    ObjectRef target;
    bool outOfReach = false; // the target is inside the tightest turn: straight on for now
};
