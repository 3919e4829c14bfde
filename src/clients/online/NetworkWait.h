#pragma once
// Every wait of the game's network calls goes through here: it ends at its deadline, or at once
// when the cancel signal is raised (the game is stopping), whatever the peer does.
#include <chrono>
#include <string>

using NetworkDeadline = std::chrono::steady_clock::time_point;

// Raised from any thread; once raised it stays raised and every wait on it ends.
class CancelSignal {
  public:
    CancelSignal();
    ~CancelSignal();
    CancelSignal(const CancelSignal&) = delete;
    CancelSignal& operator=(const CancelSignal&) = delete;

    void Raise();
    bool IsRaised() const;
    int Descriptor() const { return descriptor; }

  private:
    int descriptor;
};

enum class WaitOutcome { Ready, TimedOut, Cancelled };

// Waits until the descriptor has one of the poll events (POLLIN, POLLOUT).
WaitOutcome WaitFor(int descriptor, short events, NetworkDeadline deadline, const CancelSignal& cancel);

// The reason for a wait that did not end ready, as a log line says it.
std::string WaitFailure(WaitOutcome outcome, const std::string& what);
