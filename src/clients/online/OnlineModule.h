#pragma once
// The score service's client as a module of its own (kelpira-online.so): only a run that sends
// scores loads the HTTP and TLS libraries.
#include "engine/GameServices.h"

#include <memory>
#include <string>

class World;

struct OnlineModule {
    // As MakeOnlineGameServices, on the wall clock.
    std::shared_ptr<GameServicesClient> (*make)(World& world, const std::string& url,
                                                const std::string& environmentName);

    static constexpr const char* FileName = "kelpira-online.so";
    static constexpr const char* EntryName = "kelpiraOnlineModule";
};
