#pragma once
#include <filesystem>
#include <map>
#include <string>

class Log;
struct sqlite3;

// Integers by key, 0 when absent, durable the moment they are written. Kept in one SQLite file
// in the data folder; a store that cannot be opened is reported and the game goes on in memory,
// without ever deleting the user's file.
class Store {
  public:
    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (or creates) the store file in the folder; false, with an error line, on failure.
    bool Open(const std::filesystem::path& folder, Log& log);
    bool IsPersistent() const { return db != nullptr; }

    int GetInt(const std::string& key);
    void SetInt(const std::string& key, int value);

    // The open database, for other persistent records kept beside the settings (or null).
    sqlite3* Database() const { return db; }

    static constexpr const char* FileName = "kelpira.sqlite3";

  private:
    void Close();
    bool Exec(const char* sql);
    void ReportFailure(const std::string& what);
    void KeepStoredValuesInMemory();

    sqlite3* db = nullptr;
    Log* log = nullptr;
    std::map<std::string, int> memory;
};
