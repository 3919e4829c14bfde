#pragma once
#include "engine/Behaviour.h"

// Keeps its object 20 units behind the target along z, looking at it.
class CameraFollow : public Behaviour {
  public:
    ObjectRef target; // authored; may be empty

    static constexpr Vec3 Offset{0, 0, -20};

  private:
    void OnCreate() override;
    void OnAfterFrame() override;

    Transform* myTransform = nullptr;
};
