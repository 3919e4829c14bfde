#pragma once
// The player's id and secret token at a score service, kept in the store's database (a table of
// its own, which neither the trace nor the log reads), or for this run only when the store is in
// memory.
#include "clients/online/ScoresHttp.h"

#include <optional>
#include <string>

class Store;

class PlayerRecord {
  public:
    PlayerRecord(Store& store, std::string service) : store(store), service(std::move(service)) {}

    std::optional<OnlinePlayer> Load();
    // False when the player could only be kept in memory.
    bool Save(const OnlinePlayer& player);
    void Forget();

  private:
    bool Ready();

    Store& store;
    std::string service;
    std::optional<OnlinePlayer> memory;
};
