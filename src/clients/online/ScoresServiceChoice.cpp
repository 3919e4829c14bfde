/*
 * Picks the address of the score service, has a client made for it and installs that client in the
 * world. The option given for this run comes first, then the address in the store, then the
 * server's own. An address that does not parse ends the search with a warning instead of falling
 * to the next, and the client already in the world stays.
 */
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

namespace {
bool Usable(World& world, const std::string& what, const std::string& url) {
    std::string error;
    if (ServiceAddress::Parse(url, error))
        return true;
    world.GetLog().Warning("game services: " + what + " " + url + ": " + error +
                           "; scores stay on this machine");
    return false;
}
} // namespace

void InstallScoresClient(World& world, const Options& options, const OnlineClientMaker& make,
                         const std::string& deployedUrl) {
    Store& store = world.GetStore();
    bool given = !options.scoresUrl.empty();
    // Checked before it is stored, so a mistyped option does not replace the remembered address.
    if (given && options.scoresUrl != "local" && !Usable(world, "--scores-url", options.scoresUrl))
        return;
    // Storing "local" as empty text is what forgets the service: a later run without the option
    // finds none and can take the server's own.
    if (given)
        StoreScoresUrl(store, options.scoresUrl == "local" ? "" : options.scoresUrl);
    std::string url = given ? options.scoresUrl : StoredScoresUrl(store);
    if (url == "local")
        return;
    if (!given && !url.empty() && !Usable(world, "the remembered score service", url))
        return;
    if (url.empty()) {
        url = deployedUrl;
        if (url.empty() || !Usable(world, "the server's score service", url))
            return;
    }
    std::string error;
    // A given address is already stored by now, so it stays remembered even if no client can be
    // made here.
    auto client = make(world, url, EnvironmentPlayerName(), error);
    if (!client) {
        world.GetLog().Warning("game services: no score service, scores stay on this machine (" + error +
                               ")");
        return;
    }
    world.SetGameServices(client);
    world.GetLog().Info("game services: scores go to " + url);
}
