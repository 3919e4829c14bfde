#include "looks/SetColorTint.h"

#include "rules/ScoringScript.h"

void SetColorTint::OnAfterFrame() {
    // The rules write the set's colours during the frame; the copy follows within the same frame.
    if (mainColored)
        mainColored->SetColor("_Color", ScoringScript::FollowerColor);
    if (trailColored)
        trailColored->SetColor("_Color", ScoringScript::ArrowSpriteColor);
}
