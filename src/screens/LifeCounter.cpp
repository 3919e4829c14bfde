#include "screens/LifeCounter.h"
#include "vocabulary/GameWide.h"

#include "engine/Gui.h"
#include "engine/World.h"
#include "screens/GUI_Game.h"

#include <algorithm>
#include <cmath>

void LifeCounter::OnGui() {
    if (game::ShowGameOverGUI || !SphereIcon)
        return;
    ScreenSize screen = GetWorld().Screen();
    int S = screen.ShorterSide();
    auto side = static_cast<float>(S / 20), margin = static_cast<float>(S / 40);
    // Clear of a notch or rounded corner.
    float left = margin + screen.safeArea.left, top = margin + screen.safeArea.top;
    int lives = std::clamp(game::Life, 0, MaxLives);
    // Each dot on a slightly larger one in its outline colour: a ring that reads over any scene.
    float ring = std::max(1.0f, std::round(side / 10));
    for (int i = 0; i < lives; ++i) {
        Rect dot{left + static_cast<float>(i) * side * 1.3f, top, side, side};
        GetGui().SetColor(LegibleOutline(game::FontColor));
        GetGui().DrawTexture({dot.x - ring, dot.y - ring, side + 2 * ring, side + 2 * ring}, SphereIcon);
        GetGui().SetColor(game::FontColor);
        GetGui().DrawTexture(dot, SphereIcon);
    }
}
