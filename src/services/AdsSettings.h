#pragma once
// The advertising settings of the build.
inline constexpr const char* AdsGameId = KELPIRA_ADS_GAME_ID; // seven digits
inline constexpr bool AdsTestMode = KELPIRA_ADS_TEST_MODE;    // for the scene's InitializeAdsScript.testMode
