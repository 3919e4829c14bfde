#pragma once
// The game's online client in a test world on its own store, with a wall clock the test moves.
#include "clients/online/WorkerTransport.h"
#include "support/TestWorld.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* Board = "CgkI8KelpiraHighSc";

struct ClientWorld {
    std::filesystem::path folder;
    TestWorld world;
    std::atomic<int64_t> clock{1798761600};
    std::shared_ptr<OnlineGameServices> services;

    // The player's name is "Ada", as if from the environment, unless another is given ("" for a
    // player who never gave one).
    ClientWorld(const std::filesystem::path& folder, const std::string& url,
                std::chrono::milliseconds requestTime = ScoresHttp::RequestTime,
                const std::string& environmentName = "Ada");

    // Frames until the network worker has nothing left and its answers were delivered.
    void Settle();
    std::optional<bool> SignIn();
    std::optional<bool> Report(int64_t score);
    std::vector<std::string> Texts();
    // The warning lines logged so far.
    std::vector<std::string> Warnings();
};

// An empty folder of the temporary folder, named for the test.
std::filesystem::path FreshFolder(const std::string& name);
