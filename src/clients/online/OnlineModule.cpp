#include "clients/online/OnlineModule.h"

#include "clients/online/OnlineGameServices.h"

namespace {
std::shared_ptr<GameServicesClient> MakeOnline(World& world, const std::string& url,
                                               const std::string& playerName) {
    return MakeOnlineGameServices(world, url, playerName);
}
} // namespace

extern "C" const OnlineModule kelpiraOnlineModule{&MakeOnline};
