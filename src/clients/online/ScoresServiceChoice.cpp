#include "clients/online/ScoresServiceChoice.h"

#include "clients/Store.h"
#include "clients/online/ServiceAddress.h"
#include "clients/online/TextSettings.h"
#include "engine/World.h"

#include <cstdlib>

namespace {
constexpr const char* UrlSetting = "ScoresUrl";
} // namespace

std::string StoredScoresUrl(Store& store) {
    return StoredText(store, UrlSetting);
}

void StoreScoresUrl(Store& store, const std::string& url) {
    StoreText(store, UrlSetting, url);
}

std::string EnvironmentPlayerName() {
    const char* name = std::getenv("KELPIRA_PLAYER_NAME");
    return name ? name : "";
}

void InstallScoresClient(World& world, const Options& options, const OnlineClientMaker& make) {
    Store& store = world.GetStore();
    std::string error;
    if (options.scoresUrl != "local" && !options.scoresUrl.empty() &&
        !ServiceAddress::Parse(options.scoresUrl, error)) {
        world.GetLog().Warning("game services: --scores-url " + options.scoresUrl + ": " + error +
                               "; scores stay on this machine");
        return;
    }
    if (!options.scoresUrl.empty())
        StoreScoresUrl(store, options.scoresUrl == "local" ? "" : options.scoresUrl);
    std::string url = options.scoresUrl.empty() ? StoredScoresUrl(store) : options.scoresUrl;
    if (url.empty() || url == "local")
        return;
    if (!ServiceAddress::Parse(url, error)) {
        world.GetLog().Warning("game services: the remembered score service " + url + ": " + error +
                               "; scores stay on this machine");
        return;
    }
    auto client = make(world, url, EnvironmentPlayerName(), error);
    if (!client) {
        world.GetLog().Warning("game services: no score service, scores stay on this machine (" + error +
                               ")");
        return;
    }
    world.SetGameServices(client);
    world.GetLog().Info("game services: scores go to " + url);
}
