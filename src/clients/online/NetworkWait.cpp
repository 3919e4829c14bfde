/*
 * Builds every wait on poll, with the cancel signal's event descriptor polled beside the caller's
 * own. Raising the signal therefore wakes a thread already asleep in WaitFor. WaitFor works out
 * the time left afresh on each turn, and WaitFailure puts an outcome other than Ready into words.
 */
#include "clients/online/NetworkWait.h"

#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

CancelSignal::CancelSignal() : descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (descriptor < 0)
        throw std::runtime_error("no event descriptor for the network's cancel signal");
}

CancelSignal::~CancelSignal() {
    close(descriptor);
}

void CancelSignal::Raise() {
    uint64_t one = 1;
    // Never read back, so it stays readable.
    [[maybe_unused]] ssize_t written = write(descriptor, &one, sizeof one);
}

bool CancelSignal::IsRaised() const {
    pollfd check{descriptor, POLLIN, 0};
    return poll(&check, 1, 0) == 1;
}

WaitOutcome WaitFor(int descriptor, short events, NetworkDeadline deadline, const CancelSignal& cancel) {
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return cancel.IsRaised() ? WaitOutcome::Cancelled : WaitOutcome::TimedOut;
        pollfd waits[2] = {{cancel.Descriptor(), POLLIN, 0}, {descriptor, events, 0}};
        // The cast drops part of a millisecond, so one is added to sleep past the deadline: with
        // 2.7 ms left it gives 2, and poll waits up to 3. The cap keeps the value within an int; a
        // longer wait just takes another turn.
        int ready = poll(waits, 2, static_cast<int>(std::min<int64_t>(left.count() + 1, 60'000)));
        if (ready < 0 && errno != EINTR)
            return WaitOutcome::TimedOut;
        // Looked at first, so a cancel wins when both descriptors are ready.
        if (ready > 0 && waits[0].revents)
            return WaitOutcome::Cancelled;
        if (ready > 0 && waits[1].revents)
            return WaitOutcome::Ready; // errors and hang-ups too: the next call on it says which
    }
}

std::string WaitFailure(WaitOutcome outcome, const std::string& what) {
    return outcome == WaitOutcome::Cancelled ? what + " was given up: the game is stopping"
                                             : what + " took longer than the time a request has";
}
