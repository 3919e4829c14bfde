#pragma once
// Timed sequences: C++20 coroutines that run their steps in order and wait in game time,
// for the next frame or for the end of the frame between them.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

class SequenceScheduler;

// Coroutine frames are kept for reuse by size once a sequence ends, so that a sequence started in
// a steady frame takes no heap allocation (each size is allocated once, the first time).
namespace sequence_frames {
void* Take(std::size_t size);
void Give(void* frame, std::size_t size) noexcept;
} // namespace sequence_frames

struct Wait {
    double seconds;
};
struct NextFrame {};
struct EndOfFrame {};

class Sequence {
  public:
    enum class Until { Time, NextFrame, EndOfFrame };

    struct promise_type {
        static void* operator new(std::size_t size) { return sequence_frames::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            sequence_frames::Give(frame, size);
        }

        SequenceScheduler* scheduler = nullptr;
        Until until = Until::NextFrame;
        double wakeTime = 0;
        uint64_t suspendedFrame = 0;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(Wait wait);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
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
