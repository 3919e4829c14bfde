#pragma once
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Rendering.h"
#include "vocabulary/GameWide.h"

#include <vector>

// One of the craft's two spheres: where lives are lost to obstacles and regained from pickups.
class PlayerSphereScript : public Behaviour {
  public:
    GameObject* SphereR = nullptr;               // authored: "Sphere-R"
    GameObject* SphereL = nullptr;               // authored: "Sphere-L"
    ParticleSystem* SphereR_explosion = nullptr; // authored
    ParticleSystem* SphereL_explosion = nullptr; // authored
    bool AlreadyCollided = false;                // this sphere has been hit
    std::vector<ObjectRef> checkpointsUncleared; // the armed gates at the last rearrangement

    // Game-wide, named in the game vocabulary: one value per process, not reset by scene loads.
    static inline bool& CanCollide = game::CanCollide;

    static constexpr float ShieldSeconds = 0.5f;
    static constexpr float ShiftOffset = 3; // local x of the surviving sphere while steering

  private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerContact(Collider& other) override;

    Sequence ContactSequence(ObjectRef other);
    void TakeObstacleHit(GameObject& obstacle);
    void RebuildCourseForOneLife(GameObject& obstacle);
    void DeactivateDoubleCubeGates();
    void Explode();
    void TakeExtraLife();
    void ReactivateDoubleCubeGates();
    void BringBack(GameObject& sphere);
    void SwitchFirstChildren(bool on);

    AudioSource* UnclearedSound = nullptr;
    Vec3 authoredPosition{0, 0, 0}; // where this sphere sits on the craft at two lives
};
