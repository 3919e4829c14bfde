#pragma once
#include "engine/Behaviour.h"

// Finds the object tagged "Enemy" nearest to its own object; names it in the log when first enabled.
class FindClosestEnemy : public Behaviour {
  public:
    // Null when no object is tagged "Enemy"; the first from the tag search wins a tie.
    GameObject* FindClosestEnemyFunction() const;

  private:
    void OnStart() override;
};
