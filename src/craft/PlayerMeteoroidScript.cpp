/*
 * Turns the body each physics step by 3 times the player's speed, only at two lives or one.
 */
#include "craft/PlayerMeteoroidScript.h"
#include "vocabulary/GameWide.h"

#include "craft/ControlScript.h"

void PlayerMeteoroidScript::OnPhysicsStep() {
    float dt = Time().DeltaTime();
    if (game::Life == 2)
        myTransform->Rotate({3 * game::PlayerSpeed * dt, 0, 0});
    if (game::Life == 1)
        myTransform->Rotate({3 * game::PlayerSpeed * game::IncreasedSpeedFactor * dt, 0, 0});
}
