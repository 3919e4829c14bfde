#include "craft/PlayerMeteoroidScript.h"

#include "craft/ControlScript.h"
#include "rules/ScoringScript.h"

void PlayerMeteoroidScript::OnPhysicsStep() {
    float dt = Time().DeltaTime();
    if (ScoringScript::Life == 2)
        myTransform->Rotate({3 * ControlScript::PlayerSpeed * dt, 0, 0});
    if (ScoringScript::Life == 1)
        myTransform->Rotate(
            {3 * ControlScript::PlayerSpeed * ControlScript::IncreasedSpeedFactor * dt, 0, 0});
}
