#include "screens/ControlsHint.h"

#include "craft/ControlScript.h"
#include "platform/Gui.h"
#include "platform/Store.h"
#include "platform/World.h"
#include "rules/StoredSettings.h"
#include "screens/GUI_Game.h"
#include "screens/ScreenLayout.h"

#include <algorithm>

void ControlsHint::OnStart() {
    firstGame = GetStore().GetInt(stored::HintShown) != 1;
    if (firstGame)
        GetStore().SetInt(stored::HintShown, 1);
}

void ControlsHint::OnFrame() {
    // Shown for the still start only, once.
    if (ControlScript::Started)
        done = true;
}

void ControlsHint::OnGui() {
    if (!Showing())
        return;
    ScreenLayout layout(GetWorld().Screen());
    auto W = static_cast<float>(layout.Width());
    int size = std::max(10, layout.FontSize(fontsize::Credits));
    GuiStyle style{"hint", size, GUI_Game::FontColor, TextAlignment::Center};
    Rect band6 = layout.Band(6);
    float line = band6.height / 3;
    GetGui().Label({0, band6.y, W, line},
                   "STEER WITH LEFT/RIGHT, A/D, THE MOUSE ON A HALF OF THE SCREEN OR A PAD", style);
    GetGui().Label({0, band6.y + line, W, line}, "TWO SPHERES: STEERING ROLLS THE CRAFT", style);
    GetGui().Label({0, band6.y + 2 * line, W, line}, "ONE SPHERE LEFT: STEERING SHIFTS IT SIDEWAYS", style);
}
