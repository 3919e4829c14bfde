/*
 * Hands the build's game id and the authored test flag to the advertising client, when there is
 * one.
 */
#include "services/InitializeAdsScript.h"

#include "engine/Advertising.h"
#include "engine/World.h"
#include "services/AdsSettings.h"

void InitializeAdsScript::OnStart() {
    gameId = AdsGameId;
    if (auto* ads = GetWorld().Advertising())
        ads->Initialize(gameId, testMode);
}
