#include "clients/online/ScoresServiceChoice.h"

#include "clients/SqlStatement.h"
#include "engine/World.h"

#include <cstdlib>

namespace {
bool SettingsTableReady(sqlite3* db) {
    return db &&
           sqlite3_exec(
               db, "CREATE TABLE IF NOT EXISTS text_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
               nullptr, nullptr, nullptr) == SQLITE_OK;
}
constexpr const char* UrlSetting = "ScoresUrl";
} // namespace

std::string StoredScoresUrl(Store& store) {
    if (!SettingsTableReady(store.Database()))
        return {};
    SqlStatement select(store.Database(), "SELECT value FROM text_settings WHERE name = ?");
    return select && select.Bind(1, std::string(UrlSetting)).Row() ? select.Text(0) : std::string();
}

void StoreScoresUrl(Store& store, const std::string& url) {
    if (!SettingsTableReady(store.Database()))
        return;
    SqlStatement write(store.Database(), url.empty() ? "DELETE FROM text_settings WHERE name = ?"
                                                     : "INSERT OR REPLACE INTO text_settings VALUES (?, ?)");
    write.Bind(1, std::string(UrlSetting));
    if (!url.empty())
        write.Bind(2, url);
    write.Done();
}

std::string OnlinePlayerName() {
    const char* name = std::getenv("KELPIRA_PLAYER_NAME");
    return name && *name ? name : "Player";
}

void InstallScoresClient(World& world, const Options& options, const OnlineClientMaker& make) {
    Store& store = world.GetStore();
    if (!options.scoresUrl.empty())
        StoreScoresUrl(store, options.scoresUrl == "local" ? "" : options.scoresUrl);
    std::string url = options.scoresUrl.empty() ? StoredScoresUrl(store) : options.scoresUrl;
    if (url.empty() || url == "local")
        return;
    std::string error;
    auto client = make(world, url, OnlinePlayerName(), error);
    if (!client) {
        world.GetLog().Warning("game services: no score service, scores stay on this machine (" + error +
                               ")");
        return;
    }
    world.SetGameServices(client);
    world.GetLog().Info("game services: scores go to " + url);
}
