/*
 * Counts its starts in loadCount and, on the message "ShowAd", shows the placements whose interval
 * divides that count.
 */
#include "services/ShowAds.h"

#include "engine/Advertising.h"
#include "engine/World.h"

namespace {
struct GameOverPlacement {
    int everyNthGame;
    const char* placementId;
};
// The intervals overlap, so several placements can be due at once: a loadCount of 6 matches 1, 3
// and 6, and 10 matches 1, 5 and 10.
constexpr GameOverPlacement GameOverPlacements[] = {
    {1, "GameOverAndroid"},  {3, "GameOver3Android"},   {5, "GameOver5Android"},
    {6, "GameOver6Android"}, {10, "GameOver10Android"}, {12, "GameOver12Android"},
};
} // namespace

void ShowAds::OnStart() {
    ++loadCount;
}

bool ShowAds::OnMessage(std::string_view name) {
    if (name != "ShowAd")
        return false;
    ShowAd();
    return true;
}

void ShowAds::ShowAd() {
    auto* ads = GetWorld().Advertising();
    if (!ads)
        return;
    // Readiness is asked afresh for each placement that is due.
    for (const GameOverPlacement& placement : GameOverPlacements)
        if (loadCount % placement.everyNthGame == 0 && ads->IsReady())
            ads->Show(placement.placementId);
}
