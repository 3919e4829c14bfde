#pragma once
#include "engine/Audio.h"
#include "engine/Behaviour.h"

// A points pickup: sounds when a sphere of the craft touches it, and removes itself once the
// craft has left it behind. The life it gives back is the spheres' business.
class PointsCollisionScript : public Behaviour {
  public:
    static constexpr float RemovedBehind = 50; // this far behind the craft in z the pickup goes
    static constexpr float SoundVolume = 0.5f;

  private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerContact(Collider& other) override;

    AudioSource* ClearedSound = nullptr;
    ObjectRef Player;
    Transform* myTransform = nullptr;
};
