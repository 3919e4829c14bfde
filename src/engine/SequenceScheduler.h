#pragma once
#include "engine/Sequence.h"

#include <vector>

class Clock;
class GameObject;

// Runs the sequences of all objects. A sequence belongs to its object: it ends when the object is
// destroyed or no longer active in the hierarchy, always between two of its own steps.
class SequenceScheduler {
  public:
    explicit SequenceScheduler(const Clock& clock) : clock(clock) {}
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs the sequence at once up to its first wait.
    void Start(Sequence sequence, GameObject& owner);
    void ResumeWaiting();    // due waits and next-frame sequences
    void ResumeEndOfFrame(); // end-of-frame sequences
    void EndAllOf(const GameObject& owner);
    size_t Count() const { return running.size(); }

    const Clock& GameClock() const { return clock; }

  private:
    struct Entry {
        Sequence::Handle handle;
        GameObject* owner;
    };
    void Resume(Sequence::Until phase);
    bool IsDue(const Sequence::promise_type& promise, Sequence::Until phase) const;
    void RemoveFinishedAndOrphaned();

    const Clock& clock;
    std::vector<Entry> running;
    bool resuming = false;
};
