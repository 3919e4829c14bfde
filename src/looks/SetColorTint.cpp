#include "looks/SetColorTint.h"

#include "rules/ScoringScript.h"

Color SetColorTint::Legible(Color wanted, Color background) {
    constexpr int Steps = 64;
    for (int step = 0; step <= Steps; ++step) {
        float t = static_cast<float>(step) / Steps;
        for (Color end : {colors::Black, colors::White}) {
            Color mixed = Lerp(wanted, Color{end.r, end.g, end.b, wanted.a}, t);
            if (ContrastRatio(mixed, background) >= MinContrast)
                return mixed;
        }
    }
    // Unreachable: black or white contrasts at least 4.5:1 with any colour.
    return wanted;
}

void SetColorTint::OnStart() {
    for (const auto& material : wireColored)
        madeWireColors.push_back(material ? material->GetColor("_V_WIRE_Color") : colors::Black);
}

void SetColorTint::OnAfterFrame() {
    // The rules write the set's colours and the camera's background during the frame; the copy
    // follows within the same frame, against the background that frame shows.
    if (mainColored)
        mainColored->SetColor("_Color", Shown(ScoringScript::FollowerColor));
    if (trailColored)
        trailColored->SetColor("_Color", Shown(ScoringScript::ArrowSpriteColor));
    for (size_t i = 0; i < wireColored.size(); ++i)
        if (wireColored[i])
            wireColored[i]->SetColor("_V_WIRE_Color", Shown(madeWireColors[i]));
}

Color SetColorTint::Shown(Color wanted) const {
    return backdrop ? Legible(wanted, backdrop->backgroundColor) : wanted;
}
