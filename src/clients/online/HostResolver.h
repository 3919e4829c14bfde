#pragma once
// Host names to addresses within a request's deadline. The C library's lookup cannot be stopped,
// so a name (not a numeric address) is looked up on a thread of its own that nobody waits for:
// the game can stop in the middle of a slow lookup.
#include "clients/online/NetworkWait.h"

#include <string>
#include <sys/socket.h>
#include <vector>

struct ResolvedAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = 0;
};

// Empty, with the reason in error, when the name has no address in time.
std::vector<ResolvedAddress> ResolveHost(const std::string& host, int port, NetworkDeadline deadline,
                                         const CancelSignal& cancel, std::string& error);
