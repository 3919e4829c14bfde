/*
 * Wraps a coroutine in a move-only owner that destroys its frame. Each co_await goes through the
 * promise, which carries the scheduler pointer and the wait state: what to wait for, a wake time
 * and a frame number. Release hands the handle, and the duty to destroy it, to the caller.
 */
#pragma once
// Timed sequences: C++20 coroutines that run their steps in order and wait in game time,
// for the next frame or for the end of the frame between them.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

class SequenceScheduler;

struct Wait {
    double seconds;
};
struct NextFrame {};
struct EndOfFrame {};

class Sequence {
  public:
    enum class Until { Time, NextFrame, EndOfFrame };

    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        Until until = Until::NextFrame;
        double wakeTime = 0;
        uint64_t suspendedFrame = 0;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        // Creating a sequence runs none of its body; the first resume does.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame alive, so done() can still be asked and
        // destroy() must still be called.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // With await_transform declared, a sequence can co_await these three types and nothing
        // else.
        std::suspend_always await_transform(Wait wait);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            // The frame already owned is destroyed first, or it would leak.
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    Handle Release() { return std::exchange(handle, {}); }

  private:
    explicit Sequence(Handle h) : handle(h) {}
    void Reset() {
        if (handle)
            handle.destroy();
        handle = {};
    }
    Handle handle;
};
