#include "clients/online/ScoresServiceChoice.h"
#include "clients/LocalGameServices.h"
#include "clients/online/WorkerTransport.h"
#include "support/TestWorld.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// A run of the app's installation on the folder's store: the local client first, as the game
// installs it, then the choice.
GameServicesClient* InstalledWith(TestWorld& world, const std::filesystem::path& folder,
                                  const std::string& url) {
    world.GetStore().Open(folder, world.GetLog());
    world.Engine().SetGameServices(MakeLocalGameServices(world.Engine()));
    Options options;
    options.scoresUrl = url;
    InstallScoresClient(world.Engine(), options,
                        [](World& engine, const std::string& address, const std::string& name, std::string&) {
                            return MakeOnlineGameServices(engine, address, name);
                        });
    return world.Engine().GameServices();
}
} // namespace

TEST(ScoresServiceChoice, AGivenAddressIsUsedAndRememberedUntilLocalIsAskedFor) {
    auto folder = std::filesystem::temp_directory_path() / ("kelpira-choice-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const std::string url = "http://127.0.0.1:9";
    struct Step {
        std::string given;
        bool online;
        std::string remembered;
    } steps[] = {
        {"", false, ""},      // never chosen: the local client
        {url, true, url},     // chosen
        {"", true, url},      // remembered
        {"local", false, ""}, // forgotten
        {"", false, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("given \"" + step.given + "\"");
        TestWorld world;
        GameServicesClient* client = InstalledWith(world, folder, step.given);
        EXPECT_EQ(dynamic_cast<OnlineGameServices*>(client) != nullptr, step.online);
        EXPECT_EQ(dynamic_cast<LocalGameServices*>(client) != nullptr, !step.online);
        EXPECT_EQ(StoredScoresUrl(world.GetStore()), step.remembered);
    }
    std::filesystem::remove_all(folder);
}
