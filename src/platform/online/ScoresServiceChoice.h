#pragma once
// Which game-services client a run uses: the score service named by --scores-url, which is then
// remembered in the store, or the one remembered before; "local" forgets it. Without one the
// local client that the game installed stays.
#include "platform/CommandLine.h"

#include <string>

class Store;
class World;

// The remembered service's address, empty for none.
std::string StoredScoresUrl(Store& store);
void StoreScoresUrl(Store& store, const std::string& url);

// The player's name on the boards: $KELPIRA_PLAYER_NAME, else "Player".
std::string OnlinePlayerName();

void InstallScoresClient(World& world, const Options& options);
