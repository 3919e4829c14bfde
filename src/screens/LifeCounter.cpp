#include "screens/LifeCounter.h"

#include "platform/Gui.h"
#include "platform/World.h"
#include "rules/ScoringScript.h"
#include "screens/GUI_Game.h"

#include <algorithm>

void LifeCounter::OnGui() {
    if (ScoringScript::ShowGameOverGUI || !SphereIcon)
        return;
    int S = GetWorld().Screen().ShorterSide();
    auto side = static_cast<float>(S / 20), margin = static_cast<float>(S / 40);
    GetGui().SetColor(GUI_Game::FontColor);
    int lives = std::clamp(ScoringScript::Life, 0, MaxLives);
    for (int i = 0; i < lives; ++i)
        GetGui().DrawTexture({margin + static_cast<float>(i) * side * 1.3f, margin, side, side}, SphereIcon);
}
