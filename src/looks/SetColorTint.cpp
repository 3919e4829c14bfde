#include "looks/SetColorTint.h"
#include "engine/Material.h"
#include "vocabulary/GameWide.h"

Color SetColorTint::Legible(Color wanted, Color background) {
    LegibleMixes mixes;
    return mixes.Against(wanted, background);
}

void SetColorTint::OnStart() {
    for (const auto& material : wireColored)
        madeWireColors.push_back(material ? material->GetColor(property::WireColor) : colors::Black);
    wireMixes.resize(wireColored.size());
}

void SetColorTint::OnAfterFrame() {
    // The rules write the set's colours and the camera's background during the frame; the copy
    // follows within the same frame, against the background that frame shows.
    if (mainColored)
        mainColored->SetColor(property::Color, Shown(game::FollowerColor, mainMixes));
    if (trailColored)
        trailColored->SetColor(property::Color, Shown(game::ArrowSpriteColor, trailMixes));
    for (size_t i = 0; i < wireColored.size(); ++i)
        if (wireColored[i])
            wireColored[i]->SetColor(property::WireColor, Shown(madeWireColors[i], wireMixes[i]));
}

Color SetColorTint::Shown(Color wanted, LegibleMixes& mixes) const {
    return backdrop ? mixes.Against(wanted, backdrop->backgroundColor) : wanted;
}
