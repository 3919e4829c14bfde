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
}

void ControlsHint::OnFrame() {
    // Shown for the still start only; a start left before its end shows it again next time.
    if (!Showing() || !ControlScript::Started)
        return;
    done = true;
    GetStore().SetInt(stored::HintShown, 1);
}

void ControlsHint::OnGui() {
    if (!Showing())
        return;
    ScreenLayout layout(GetWorld().Screen());
    auto W = static_cast<float>(layout.Width());
    Rect band6 = layout.Band(6);
    float line = band6.height / 3;
    const char* lines[] = {"STEER: LEFT/RIGHT, A/D, A MOUSE BUTTON HELD ON A SIDE, OR A PAD",
                           "TWO SPHERES: STEERING ROLLS THE CRAFT",
                           "ONE SPHERE LEFT: STEERING SHIFTS IT SIDEWAYS"};
    for (int i = 0; i < 3; ++i) {
        Rect rect{W * 0.04f, band6.y + static_cast<float>(i) * line, W * 0.92f, line};
        int size =
            GetGui().FittedFontSize(lines[i], std::max(1, layout.FontSize(fontsize::Credits)), rect.width);
        GetGui().Label(rect, lines[i], {"hint", size, GUI_Game::FontColor, TextAlignment::Center});
    }
}
