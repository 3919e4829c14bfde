#pragma once
// Scores waiting to reach the score service, kept in the store's database beside the settings
// (in memory when the store is): a score is written here before it is sent and removed once the
// service has counted it, so one made offline, or before a crash, is sent on a later run. Each
// keeps its game's replay, which the service plays before it counts the score.
#include "clients/online/ScoresHttp.h"

#include <string>
#include <vector>

class Store;

class ScoreOutbox {
  public:
    ScoreOutbox(Store& store, std::string service) : store(store), service(std::move(service)) {}

    // False when the table cannot be kept in the store: the outbox then lasts for this run.
    bool Open();
    // False when the score could only be kept in memory.
    bool Add(const PendingScore& score);
    // The game's replay, to be sent with its score.
    void AttachReplay(const std::string& key, const std::string& replay);
    void Remove(const std::string& key);
    // Oldest first.
    std::vector<PendingScore> Pending() const;

  private:
    struct sqlite3* Database() const;

    Store& store;
    std::string service;
    bool ready = false;
    std::vector<PendingScore> memory;
};
