/*
 * Turns a host and port into socket addresses the caller can connect to. ResolveHost first reads
 * the text as a numeric address on the calling thread; if that fails, a detached thread does the
 * real lookup and signals its end through an event descriptor, which WaitFor can watch along with
 * the deadline and the cancel signal. The two threads meet in one PendingLookup, whose result is
 * guarded by its mutex.
 */
#include "clients/online/HostResolver.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {
struct Lookup {
    int gaiError = 0;
    std::vector<ResolvedAddress> addresses;
};

// Copies the C library's list, in its order, so that the list can be freed here. A failed lookup
// gives no addresses and a non-zero gaiError.
Lookup LookUp(const std::string& host, int port, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    Lookup lookup;
    lookup.gaiError = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        ResolvedAddress address;
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        address.family = entry->ai_family;
        lookup.addresses.push_back(address);
    }
    if (found)
        freeaddrinfo(found);
    return lookup;
}

// Shared by the waiting call and the lookup's thread: whichever ends last frees it.
struct PendingLookup {
    int done = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::mutex mutex;
    Lookup result;
    ~PendingLookup() { close(done); }
};
} // namespace

std::vector<ResolvedAddress> ResolveHost(const std::string& host, int port, NetworkDeadline deadline,
                                         const CancelSignal& cancel, std::string& error) {
    Lookup numeric = LookUp(host, port, AI_NUMERICHOST);
    if (numeric.gaiError == 0)
        return numeric.addresses;
    auto pending = std::make_shared<PendingLookup>();
    if (pending->done < 0) {
        error = "no event descriptor to look up " + host;
        return {};
    }
    // The thread takes copies of host and port, since the caller may have given up and returned.
    // Its share of pending keeps the descriptor open until the write.
    std::thread([pending, host, port] {
        Lookup lookup = LookUp(host, port, AI_ADDRCONFIG);
        std::lock_guard lock(pending->mutex);
        // Stored before the write, so that a caller woken by the descriptor finds the result
        // complete.
        pending->result = std::move(lookup);
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(pending->done, &one, sizeof one);
    }).detach();
    WaitOutcome outcome = WaitFor(pending->done, POLLIN, deadline, cancel);
    if (outcome != WaitOutcome::Ready) {
        error = WaitFailure(outcome, "looking up " + host);
        return {};
    }
    std::lock_guard lock(pending->mutex);
    if (pending->result.gaiError != 0)
        error = "cannot look up " + host + ": " + gai_strerror(pending->result.gaiError);
    return pending->result.addresses;
}
