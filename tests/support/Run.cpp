/*
 * Runs commands through the shell, collecting output and exit status, and reads files back for the
 * tests. RunGame only builds a command line for RunCommand, and ReadTrace parses the lines that
 * ReadLines splits.
 */
#include "support/Run.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#ifndef KELPIRA_BINARY
#define KELPIRA_BINARY "kelpira"
#endif

RunResult RunGame(const std::string& arguments, const std::string& environment) {
    return RunCommand(environment + " " + KELPIRA_BINARY + " " + arguments);
}

RunResult RunCommand(const std::string& line) {
    std::string command = line + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    // Without a pipe the result keeps its defaults: status -1 and no output.
    if (!pipe)
        return result;
    std::array<char, 4096> buffer;
    size_t count;
    while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), count);
    // pclose closes the pipe before it waits, so the loop must reach the end of the output first,
    // or a command still writing could die of SIGPIPE.
    int status = pclose(pipe);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TempFolder::TempFolder(const std::string& name)
    : path(std::filesystem::temp_directory_path() / ("kelpira-" + name + "-" + std::to_string(getpid()))) {
    // The process id in the name keeps parallel runs apart; a folder left under a reused id is
    // emptied here.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    std::filesystem::remove_all(path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
    std::vector<nlohmann::json> frames;
    for (const std::string& line : ReadLines(path))
        frames.push_back(nlohmann::json::parse(line));
    return frames;
}
