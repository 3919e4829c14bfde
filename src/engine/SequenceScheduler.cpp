#include "engine/SequenceScheduler.h"

#include "engine/Clock.h"
#include "engine/GameObject.h"

#include <algorithm>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {
constexpr double TimeEpsilon = 1e-9;

// Ended frames by size, each list linked through the frames themselves. Kept for the process.
struct FreeFrame {
    FreeFrame* next;
};
struct FrameBin {
    std::size_t size;
    FreeFrame* free;
};

// A kept frame is out of bounds to the address sanitizer until it is taken again, but for the link
// to the next one, which the leak checker follows.
void MarkKept([[maybe_unused]] void* frame, [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    if (size > sizeof(FreeFrame))
        ASAN_POISON_MEMORY_REGION(static_cast<char*>(frame) + sizeof(FreeFrame), size - sizeof(FreeFrame));
#endif
}
void MarkTaken([[maybe_unused]] void* frame, [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(frame, size);
#endif
}

FrameBin& BinFor(std::size_t size) {
    // Never destroyed: kept frames stay reachable, to the leak checker too, up to the very exit.
    static auto& bins = *new std::vector<FrameBin>;
    for (FrameBin& bin : bins)
        if (bin.size == size)
            return bin;
    return bins.emplace_back(FrameBin{size, nullptr});
}
} // namespace

void* sequence_frames::Take(std::size_t size) {
    FrameBin& bin = BinFor(size);
    FreeFrame* frame = bin.free;
    if (!frame)
        return ::operator new(std::max(size, sizeof(FreeFrame)));
    MarkTaken(frame, size);
    bin.free = frame->next;
    return frame;
}

void sequence_frames::Give(void* frame, std::size_t size) noexcept {
    FrameBin& bin = BinFor(size);
    auto* freed = static_cast<FreeFrame*>(frame);
    freed->next = bin.free;
    bin.free = freed;
    MarkKept(frame, size);
}

std::suspend_always Sequence::promise_type::await_transform(Wait wait) {
    until = Until::Time;
    wakeTime = scheduler->GameClock().Now() + wait.seconds;
    suspendedFrame = scheduler->GameClock().Frame();
    return {};
}

std::suspend_always Sequence::promise_type::await_transform(NextFrame) {
    until = Until::NextFrame;
    suspendedFrame = scheduler->GameClock().Frame();
    return {};
}

std::suspend_always Sequence::promise_type::await_transform(EndOfFrame) {
    until = Until::EndOfFrame;
    suspendedFrame = scheduler->GameClock().Frame();
    return {};
}

SequenceScheduler::~SequenceScheduler() {
    for (auto& entry : running)
        entry.handle.destroy();
}

void SequenceScheduler::Start(Sequence sequence, GameObject& owner) {
    Sequence::Handle handle = sequence.Release();
    if (!handle)
        return;
    handle.promise().scheduler = this;
    handle.resume();
    if (handle.done()) {
        handle.destroy();
        return;
    }
    running.push_back({handle, &owner});
}

bool SequenceScheduler::IsDue(const Sequence::promise_type& promise, Sequence::Until phase) const {
    uint64_t frame = clock.Frame();
    switch (promise.until) {
    case Sequence::Until::Time:
        return phase == Sequence::Until::NextFrame && frame > promise.suspendedFrame &&
               clock.Now() + TimeEpsilon >= promise.wakeTime;
    case Sequence::Until::NextFrame:
        return phase == Sequence::Until::NextFrame && frame > promise.suspendedFrame;
    case Sequence::Until::EndOfFrame:
        // One asked for during the end-of-frame pass itself waits for the next frame's: each
        // entry is visited once per pass.
        return phase == Sequence::Until::EndOfFrame;
    }
    return false;
}

void SequenceScheduler::Resume(Sequence::Until phase) {
    resuming = true;
    // Sequences started during this pass have already run to their first wait.
    size_t count = running.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = running[i];
        if (entry.handle.done() || !entry.owner || entry.owner->IsDestroyed() ||
            !entry.owner->ActiveInHierarchy())
            continue;
        if (!IsDue(entry.handle.promise(), phase))
            continue;
        Sequence::Handle handle = entry.handle;
        handle.resume();
    }
    resuming = false;
    RemoveFinishedAndOrphaned();
}

void SequenceScheduler::ResumeWaiting() {
    Resume(Sequence::Until::NextFrame);
}
void SequenceScheduler::ResumeEndOfFrame() {
    Resume(Sequence::Until::EndOfFrame);
}

void SequenceScheduler::RemoveFinishedAndOrphaned() {
    std::erase_if(running, [](Entry& entry) {
        bool over = entry.handle.done() || !entry.owner || entry.owner->IsDestroyed() ||
                    !entry.owner->ActiveInHierarchy();
        if (over)
            entry.handle.destroy();
        return over;
    });
}

void SequenceScheduler::EndAllOf(const GameObject& owner) {
    for (auto& entry : running)
        if (entry.owner == &owner)
            entry.owner = nullptr;
    if (!resuming)
        RemoveFinishedAndOrphaned();
}
