#include "services/InitializeAdsScript.h"

#include "platform/Advertising.h"
#include "platform/World.h"
#include "services/AdsSettings.h"

void InitializeAdsScript::OnStart() {
    gameId = AdsGameId;
    if (auto* ads = GetWorld().Advertising())
        ads->Initialize(gameId, testMode);
}
