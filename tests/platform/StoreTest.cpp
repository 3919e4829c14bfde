/*
 * Checks that stored integers survive a writer process that dies without closing, and that a
 * foreign file is left untouched while values live on in memory. Each test works in a temporary
 * folder of its own and removes it at the end.
 */
#include "platform/Store.h"
#include "platform/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::filesystem::path FreshFolder(const char* name) {
    auto folder =
        std::filesystem::temp_directory_path() / ("kelpira-store-" + std::to_string(getpid()) + name);
    // Clears what an earlier run with the same process id left. The folder is not made again, so
    // the first test also needs the store to create it.
    std::filesystem::remove_all(folder);
    return folder;
}
} // namespace

TEST(Store, KeepsAValueAcrossTwoProcessesAndReadsZeroWhenAbsent) {
    auto folder = FreshFolder("two");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer ends abruptly, as a crash would: no destructor, no close.
        Log log;
        log.SetEcho(false);
        auto* store = new Store;
        store->Open(folder, log);
        store->SetInt("BestScore", 120);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Catches a child killed by a signal. Its exit code says nothing about the write; the value
    // read below does.
    ASSERT_TRUE(WIFEXITED(status));

    Log log;
    Store store;
    ASSERT_TRUE(store.Open(folder, log));
    EXPECT_EQ(store.GetInt("BestScore"), 120);
    EXPECT_EQ(store.GetInt("SelectedMode"), 0);
    std::filesystem::remove_all(folder);
}

TEST(Store, AFileThatIsNoStoreIsReportedKeptAndTheGameGoesOnInMemory) {
    auto folder = FreshFolder("bad");
    std::filesystem::create_directories(folder);
    auto file = folder / Store::FileName;
    const std::string junk = "this is not a database, and it is the user's file";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens it.
    std::ofstream(file) << junk;

    Log log;
    log.SetEcho(false);
    Store store;
    EXPECT_FALSE(store.Open(folder, log));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "store:"));
    store.SetInt("SelectedMode", 2);
    EXPECT_EQ(store.GetInt("SelectedMode"), 2);

    std::ifstream kept(file);
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, junk);
    std::filesystem::remove_all(folder);
}
