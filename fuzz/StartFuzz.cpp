// App::Start on command lines made of its options and a few telling values (paths inside a scratch
// folder only): a start that ends before the first frame, refused or not, leaves the folder as it
// was, and one that starts never writes over the store.
#include "app/App.h"
#include "clients/Store.h"
#include "engine/World.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
const char* const Words[] = {
    "--headless",
    "--size",
    "--fullscreen",
    "--scene",
    "--seed",
    "--data-dir",
    "--touch",
    "--seconds",
    "--frames",
    "--input",
    "--trace",
    "--capture",
    "--autoplay",
    "--short-games",
    "--screenshot-key",
    "--record",
    "--demo",
    "--scores-url",
    "--verbose",
    "--benchmark",
    "-h",
    "--version",
    "0",
    "1",
    "2",
    "99",
    "-1",
    "0x10",
    "1e1",
    "1.5",
    "inf",
    "640x360",
    "local",
    "data",
    "data/kelpira.sqlite3",
    "data/kelpira.sqlite3-wal",
    "trace.jsonl",
    "pipe",
    "script.txt",
    "folder",
    "missing/x",
    "",
};
const std::set<std::string> Fixtures = {"pipe", "script.txt", "folder"};

std::set<std::string> Listing() {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        entries.insert(entry.path().string());
    return entries;
}

void Clear() {
    for (const auto& entry : fs::directory_iterator("."))
        if (!Fixtures.count(entry.path().filename().string()))
            fs::remove_all(entry.path());
}

// The checks print their one line and the usage: kept off the fuzzer's own output.
struct Quiet {
    int saved[2] = {dup(1), dup(2)};
    Quiet() {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        close(null);
    }
    ~Quiet() {
        for (int fd : {1, 2}) {
            dup2(saved[fd - 1], fd);
            close(saved[fd - 1]);
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fs::path scratch = fs::path("/dev/shm") / ("kelpira-start-fuzz-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "folder");
    fs::current_path(scratch);
    mkfifo("pipe", 0600);
    std::ofstream("script.txt") << "0.5 key down left\n1 key up left\n";
    setenv("KELPIRA_DATA_DIR", (scratch / "default").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<const char*> argv{"kelpira"};
    for (size_t i = 0; i < size && argv.size() < 12; ++i)
        argv.push_back(Words[data[i] % std::size(Words)]);
    Clear();
    const std::set<std::string> before = Listing();
    std::optional<int> status;
    {
        Quiet quiet;
        App app(
            [](const Options&, std::string& error) -> std::unique_ptr<Backend> {
                error = "no window here";
                return nullptr;
            },
            [](World& world, const Options&) {
                for (int scene : {0, 1, 2})
                    world.AddScene(scene, [](World&) {});
            });
        status = app.Start(static_cast<int>(argv.size()), argv.data());
    }
    if (status && Listing() != before)
        __builtin_trap(); // ended before the first frame, yet something was made
    for (const char* store : {"data/kelpira.sqlite3", "default/kelpira.sqlite3"}) {
        std::ifstream file(store, std::ios::binary);
        std::string header(16, '\0');
        if (file && file.read(header.data(), 16) && header != std::string("SQLite format 3\0", 16))
            __builtin_trap(); // something else wrote over the store
    }
    return 0;
}
