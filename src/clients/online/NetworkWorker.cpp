/*
 * Moves work between two queues under one mutex: Post fills the first, Work runs its jobs on the
 * thread, and Deliver empties the second on its caller's thread. Jobs and continuations run with
 * the mutex released, so either may call Post.
 */
#include "clients/online/NetworkWorker.h"

NetworkWorker::NetworkWorker() : thread([this] { Work(); }) {}

NetworkWorker::~NetworkWorker() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        queued.clear();
    }
    wake.notify_all();
    thread.join();
}

void NetworkWorker::Post(Job job) {
    {
        std::lock_guard lock(mutex);
        queued.push_back(std::move(job));
    }
    wake.notify_all();
}

void NetworkWorker::Work() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !queued.empty(); });
        if (stopping)
            return;
        Job job = std::move(queued.front());
        queued.pop_front();
        ++running;
        lock.unlock();
        Continuation then = job();
        lock.lock();
        // The count drops and the continuation is queued under one lock, so IsIdle cannot see the
        // moment between them.
        --running;
        if (then)
            finished.push_back(std::move(then));
    }
}

void NetworkWorker::Deliver() {
    std::deque<Continuation> ready;
    {
        std::lock_guard lock(mutex);
        if (finished.empty())
            return;
        ready.swap(finished);
    }
    for (Continuation& then : ready)
        then();
}

bool NetworkWorker::IsIdle() {
    std::lock_guard lock(mutex);
    return queued.empty() && running == 0 && finished.empty();
}
