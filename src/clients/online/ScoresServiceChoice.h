#pragma once
// Which game-services client a run uses: the score service named by --scores-url, which is then
// remembered in the store, or the one remembered before; "local" forgets it. Without either, the
// one the server says is its own (the page's origin, when the deployment serves the service
// there), never remembered; without any, the local client that the game installed stays.
#include "engine/GameServices.h"
#include "engine/Options.h"

#include <functional>
#include <memory>
#include <string>

class Store;
class World;

// Makes the client for a score service's address; null, with the reason in error, when it cannot.
using OnlineClientMaker = std::function<std::shared_ptr<GameServicesClient>(
    World& world, const std::string& url, const std::string& environmentName, std::string& error)>;

// The remembered service's address, empty for none.
std::string StoredScoresUrl(Store& store);
void StoreScoresUrl(Store& store, const std::string& url);

// The player's name from $KELPIRA_PLAYER_NAME; empty when it is not set.
std::string EnvironmentPlayerName();

// deployedUrl: the server's own score service, empty for none.
void InstallScoresClient(World& world, const Options& options, const OnlineClientMaker& make,
                         const std::string& deployedUrl = "");
