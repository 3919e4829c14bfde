#pragma once
#include "engine/Behaviour.h"

// A gate of the course: faces the craft, and once the craft has passed it moves itself to the
// course head as a fresh gate.
class WaypointScript : public Behaviour {
  public:
    static constexpr float LookAtBeyond = 10; // closer than this the gate keeps its orientation
    static constexpr float PassedBy = 5;      // this far behind the craft in z the gate is reused

  private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    void HoldPitchAtOneLife();
    void LookAtTheCraft(const Transform& craft);
    void MoveToTheHeadOncePassed(const Transform& craft);

    ObjectRef Player; // the craft
    Transform* myTransform = nullptr;
};
