#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

// Real frame time for the clock, and the wait that holds the loop to a target frame rate.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    // What the pacer reads the time from and sleeps on: the machine's steady clock, or a test's.
    struct Timer {
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
        std::function<void(Clock::time_point)> sleepUntil = [](Clock::time_point until) {
            std::this_thread::sleep_until(until);
        };
    };

    FramePacer() = default;
    explicit FramePacer(Timer timer) : timer(std::move(timer)) {}

    // Seconds since the previous call, at most MaxDelta (a stall does not become a leap of game
    // time, and below 30 frames a second the game slows rather than letting the follower fly past
    // a gate between two contact checks) or, after a frame that waited for events instead of
    // drawing, that wait; the first call gives one 60th.
    double Delta();
    void WaitedForEvents(double seconds) { lastWait = seconds; }
    // Sleeps until one frame period after the previous frame's slot (a little short of it with
    // vsync, so that the swap right after still lands on its refresh). A frame that ran long
    // starts the schedule afresh rather than rushing the next ones. Gives the seconds it slept.
    double WaitForNextFrame(int targetFrameRate, bool vsync);

    static constexpr double MaxDelta = 1.0 / 30;
    // Seconds on the pacer's clock.
    static double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

  private:
    Timer timer;
    std::optional<Clock::time_point> lastDelta;
    std::optional<Clock::time_point> lastSlot;
    double lastWait = 0;
};
