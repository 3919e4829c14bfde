#include "clients/online/ScoresServiceChoice.h"
#include "clients/LocalGameServices.h"
#include "clients/online/WorkerTransport.h"
#include "support/TestWorld.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// A run of the app's installation on the folder's store: the local client first, as the game
// installs it, then the choice. The address the online client was made for goes to madeFor.
GameServicesClient* InstalledWith(TestWorld& world, const std::filesystem::path& folder,
                                  const std::string& url, const std::string& deployedUrl,
                                  std::string& madeFor) {
    world.GetStore().Open(folder, world.GetLog());
    world.Engine().SetGameServices(MakeLocalGameServices(world.Engine()));
    Options options;
    options.scoresUrl = url;
    madeFor.clear();
    InstallScoresClient(
        world.Engine(), options,
        [&madeFor](World& engine, const std::string& address, const std::string& name, std::string&) {
            madeFor = address;
            return MakeOnlineGameServices(engine, address, name);
        },
        deployedUrl);
    return world.Engine().GameServices();
}
} // namespace

// The server's own service (the page's origin, when its deployment says so) is taken only when
// none is given or remembered, and is never remembered itself.
TEST(ScoresServiceChoice, AGivenAddressIsUsedAndRememberedUntilLocalIsAskedForAndTheServersOwnComesLast) {
    auto folder = std::filesystem::temp_directory_path() / ("kelpira-choice-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const std::string url = "http://127.0.0.1:9";
    const std::string deployed = "http://127.0.0.1:7";
    struct Step {
        std::string given;
        std::string deployed;
        std::string usedUrl; // empty: the local client
        std::string remembered;
    } steps[] = {
        {"", "", "", ""},                // never chosen: the local client
        {"", deployed, deployed, ""},    // the server's own, not remembered
        {url, deployed, url, url},       // chosen: it wins over the server's
        {"", deployed, url, url},        // remembered: it still wins
        {"", "", url, url},              // and holds without the server's
        {"local", deployed, "", ""},     // local, asked for, wins over the server's
        {"", deployed, deployed, ""},    // forgotten: the server's own again
        {"", "", "", ""},                // and nothing without it
        {"", "ftp://127.0.0.1", "", ""}, // a server's address that is none: local, with a warning
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("given \"" + step.given + "\", the server's \"" + step.deployed + "\"");
        TestWorld world;
        std::string madeFor;
        GameServicesClient* client = InstalledWith(world, folder, step.given, step.deployed, madeFor);
        bool online = !step.usedUrl.empty();
        EXPECT_EQ(dynamic_cast<OnlineGameServices*>(client) != nullptr, online);
        EXPECT_EQ(dynamic_cast<LocalGameServices*>(client) != nullptr, !online);
        EXPECT_EQ(madeFor, step.usedUrl);
        EXPECT_EQ(StoredScoresUrl(world.GetStore()), step.remembered);
        EXPECT_EQ(world.GetLog().Contains(LogLevel::Warning, "the server's score service"),
                  step.deployed.starts_with("ftp"));
    }
    std::filesystem::remove_all(folder);
}
