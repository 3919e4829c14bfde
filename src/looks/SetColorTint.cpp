#include "looks/SetColorTint.h"
#include "engine/Material.h"
#include "vocabulary/GameWide.h"

Color SetColorTint::Legible(Color wanted, Color background) {
    LegibleMixes mixes;
    return mixes.Against(wanted, background);
}

Color SetColorTint::Opposite(Color color) {
    return ContrastRatio(color, colors::Black) >= ContrastRatio(color, colors::White) ? colors::Black
                                                                                      : colors::White;
}

void SetColorTint::OnStart() {
    for (const auto& material : wireColored)
        madeWireColors.push_back(material ? material->GetColor(property::WireColor) : colors::Black);
    wireMixes.resize(wireColored.size());
}

void SetColorTint::OnAfterFrame() {
    // The rules write the set's colours and the camera's background during the frame; the copy
    // follows within the same frame, against the background that frame shows.
    bool pulsing = backgroundPulses && backgroundPulses();
    Paint(mainColored.get(), mainRim.get(), game::FollowerColor, mainMixes, pulsing);
    Paint(trailColored.get(), trailRim.get(), game::ArrowSpriteColor, trailMixes, pulsing);
    for (size_t i = 0; i < wireColored.size(); ++i)
        if (wireColored[i])
            wireColored[i]->SetColor(property::WireColor, Shown(madeWireColors[i], wireMixes[i]));
}

// One colour and an opposite rim through a pulse, with no step as the background crosses the
// greys; else the legible colour and no rim.
void SetColorTint::Paint(Material* fill, Material* rim, Color wanted, LegibleMixes& mixes,
                         bool pulsing) const {
    if (fill)
        fill->SetColor(property::Color, pulsing ? wanted : Shown(wanted, mixes));
    if (rim)
        rim->SetColor(property::Color, pulsing ? Opposite(wanted) : colors::Clear);
}

Color SetColorTint::Shown(Color wanted, LegibleMixes& mixes) const {
    return backdrop ? mixes.Against(wanted, backdrop->backgroundColor) : wanted;
}
