#pragma once
#include "engine/Behaviour.h"

// On a camera: that camera draws in wireframe, every other camera solid.
class Example : public Behaviour {
  private:
    void OnBeforeRender(Camera& camera) override;
    void OnAfterRender(Camera& camera) override;
};
