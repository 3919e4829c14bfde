#include "screens/Haptics.h"
#include "vocabulary/GameWide.h"

#include "clients/Store.h"
#include "engine/World.h"
#include "rules/ScoringScript.h"
#include "vocabulary/StoredKeys.h"

void Haptics::OnFrame() {
    // The start of a game sets its lives and first colour set: no buzz for that.
    if (game::Life < lives)
        Buzz(LifeLostMilliseconds);
    if (Rules && colorSet > 0 && Rules->ColorSet > colorSet)
        Buzz(LevelUpMilliseconds);
    lives = game::Life;
    colorSet = Rules ? Rules->ColorSet : 0;
}

void Haptics::Buzz(int milliseconds) {
    Backend& device = GetWorld().GetBackend();
    if (device.CanVibrate() && GetStore().GetInt(stored::VibrationOff) != 1)
        device.Vibrate(milliseconds);
}
