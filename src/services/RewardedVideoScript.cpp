/*
 * Turns the message "ShowRewardedVideo" into a request to the advertising client, and the result
 * into a message back. Only Finished sends "RewardThePlayer", addressed to the owning object; a
 * skipped or failed video is just logged. Without an advertising client nothing is shown or
 * logged, yet OnMessage still reports the message as handled.
 */
#include "services/RewardedVideoScript.h"

#include "engine/World.h"

bool RewardedVideoScript::OnMessage(std::string_view name) {
    if (name != "ShowRewardedVideo")
        return false;
    ShowRewardedVideo();
    return true;
}

void RewardedVideoScript::ShowRewardedVideo() {
    auto* ads = GetWorld().Advertising();
    if (!ads)
        return;
    // With its object gone there is no one left to reward.
    ads->Show("rewardedVideoAndroid", [self = ObjectRef(&Owner()), this](ShowResult result) {
        if (self)
            HandleShowResult(result);
    });
}

void RewardedVideoScript::HandleShowResult(ShowResult result) {
    switch (result) {
    case ShowResult::Finished:
        GetLog().Info("Video completed - Offer a reward to the player");
        GetWorld().SendMessage(Owner(), "RewardThePlayer");
        break;
    case ShowResult::Skipped:
        GetLog().Warning("Video was skipped - Do NOT reward the player");
        break;
    case ShowResult::Failed:
        GetLog().Error("Video failed to show");
        break;
    }
}
