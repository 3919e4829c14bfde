#include "looks/SetColorTint.h"

#include "rules/ScoringScript.h"

Color SetColorTint::Legible(Color wanted, Color background) {
    LegibleMixes mixes;
    return mixes.Against(wanted, background);
}

void SetColorTint::OnStart() {
    for (const auto& material : wireColored)
        madeWireColors.push_back(material ? material->GetColor("_V_WIRE_Color") : colors::Black);
    wireMixes.resize(wireColored.size());
}

void SetColorTint::OnAfterFrame() {
    // The rules write the set's colours and the camera's background during the frame; the copy
    // follows within the same frame, against the background that frame shows.
    if (mainColored)
        mainColored->SetColor("_Color", Shown(ScoringScript::FollowerColor, mainMixes));
    if (trailColored)
        trailColored->SetColor("_Color", Shown(ScoringScript::ArrowSpriteColor, trailMixes));
    for (size_t i = 0; i < wireColored.size(); ++i)
        if (wireColored[i])
            wireColored[i]->SetColor("_V_WIRE_Color", Shown(madeWireColors[i], wireMixes[i]));
}

Color SetColorTint::Shown(Color wanted, LegibleMixes& mixes) const {
    return backdrop ? mixes.Against(wanted, backdrop->backgroundColor) : wanted;
}
