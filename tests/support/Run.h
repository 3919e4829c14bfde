#pragma once
// Runs the game binary as a player or a script would, and reads back what it wrote.
#include <filesystem>
#include <string>
#include <vector>

struct RunResult {
    int exitStatus = -1;
    std::string output; // standard output and error together
};

// Runs `environment binary arguments` through the shell.
RunResult RunGame(const std::string& arguments, const std::string& environment = "");
// Runs a shell command line, its standard error with its output.
RunResult RunCommand(const std::string& command);

// A fresh, empty folder under the temporary directory, removed by the destructor.
class TempFolder {
  public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }
    std::string File(const std::string& name) const { return (path / name).string(); }

  private:
    std::filesystem::path path;
};

#include <nlohmann/json.hpp>

std::string ReadFile(const std::string& path);
// A --trace file: one JSON object per frame.
std::vector<nlohmann::json> ReadTrace(const std::string& path);
std::vector<std::string> ReadLines(const std::string& path);
