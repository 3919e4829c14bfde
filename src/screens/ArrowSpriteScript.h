#pragma once
#include "engine/Behaviour.h"
#include "engine/Rendering.h"

// A direction-arrow sprite on a part of a gate: tinted in the trail colour of the current colour
// set, shown at one life while its part shows, hidden whenever its part is hidden.
class ArrowSpriteScript : public Behaviour {
  public:
    SpriteRenderer* m_SpriteRenderer = nullptr;

  private:
    void OnStart() override;
    void OnFrame() override;
};
