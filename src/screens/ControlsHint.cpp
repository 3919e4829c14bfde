#include "screens/ControlsHint.h"
#include "vocabulary/GameWide.h"

#include "clients/Store.h"
#include "engine/Gui.h"
#include "engine/World.h"
#include "screens/GUI_Game.h"
#include "screens/KeyLines.h"
#include "screens/ScreenLayout.h"
#include "screens/TouchTexts.h"
#include "vocabulary/StoredKeys.h"

#include <algorithm>

void ControlsHint::OnStart() {
    firstGame = GetStore().GetInt(stored::HintShown) != 1;
}

void ControlsHint::OnFrame() {
    // Shown for the still start only; a start left before its end shows it again next time.
    if (!Showing() || !game::Started)
        return;
    done = true;
    GetStore().SetInt(stored::HintShown, 1);
}

namespace {
// After how to steer with what a desktop has (KeyLines), what holds for every way of steering.
constexpr const char* RuleLines[] = {"TWO SPHERES: STEERING ROLLS THE CRAFT",
                                     "ONE SPHERE LEFT: STEERING SHIFTS IT SIDEWAYS",
                                     "AVOID THE BARS OF THE GATES: EACH ONE TOUCHED COSTS A SPHERE",
                                     "DOWN TO ONE SPHERE? FLY THROUGH A PICKUP TO GET THE OTHER BACK"};
} // namespace

void ControlsHint::OnGui() {
    if (!Showing())
        return;
    ScreenLayout layout(GetWorld().Screen());
    auto W = static_cast<float>(layout.Width());
    Rect band6 = layout.Band(6);
    float line = band6.height / 3;
    int row = 0;
    auto draw = [&](const std::string& text) {
        Rect rect{W * 0.04f, band6.y + static_cast<float>(row++) * line, W * 0.92f, line};
        int size = GetGui().FittedFontSize(text, layout.TextSize(fontsize::Credits), rect.width);
        GetGui().Label(rect, text,
                       {.name = "hint",
                        .fontSize = size,
                        .textColor = game::FontColor,
                        .alignment = TextAlignment::Center,
                        .outlined = true});
    };
    if (GetWorld().GetBackend().TouchFirst()) {
        // Shorter lines, legible across a phone held upright.
        for (const char* text : touchtext::Hint)
            draw(text);
        return;
    }
    draw(KeyLines::For(GetWorld().GetBackend().Bindings()).steering);
    for (const char* text : RuleLines)
        draw(text);
}
