/*
 * Exports the client's maker in a table under an unmangled C name, so that a loader can look it up
 * by EntryName.
 */
#include "clients/online/OnlineModule.h"

#include "clients/online/WorkerTransport.h"

namespace {
std::shared_ptr<GameServicesClient> MakeOnline(World& world, const std::string& url,
                                               const std::string& environmentName) {
    return MakeOnlineGameServices(world, url, environmentName);
}
} // namespace

extern "C" const OnlineModule kelpiraOnlineModule{&MakeOnline};
