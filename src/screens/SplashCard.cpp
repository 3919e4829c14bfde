/*
 * Draws the name with an alpha that climbs with the frame time since OnStart, clamped so that it
 * settles at TextColor's own alpha.
 */
#include "screens/SplashCard.h"

#include <algorithm>

void SplashCard::OnStart() {
    CreateStyles();
    shownSince = Time().FrameTime();
}

void SplashCard::OnGui() {
    ScreenLayout layout = Layout();
    ComputeBands(layout);
    double shown = Time().FrameTime() - shownSince;
    Color color = TextColor;
    color.a *= static_cast<float>(std::clamp(shown / FadeInSeconds, 0.0, 1.0));
    DrawText(*MyStyleCenter, GuiPosition3, "KELPIRA", layout.FontSize(fontsize::Title), color);
}
