/*
 * Runs queued jobs on a fixed set of threads that share two queues under one mutex, until the
 * destructor stops and joins them.
 */
#include "HandlerPool.h"

#include <pthread.h>

HandlerPool::HandlerPool(int count) {
    for (int i = 0; i < count; ++i)
        threads.emplace_back([this] {
            pthread_setname_np(pthread_self(), "scores-handler"); // as top -H and perf show it
            Work();
        });
}

HandlerPool::~HandlerPool() {
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so that a worker about to wait cannot miss it.
        stopping = true;
    }
    ready.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void HandlerPool::Run(Job job, bool urgent) {
    {
        std::lock_guard lock(mutex);
        (urgent ? urgentJobs : jobs).push_back(std::move(job));
    }
    ready.notify_one();
}

void HandlerPool::Work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [this] { return stopping || !urgentJobs.empty() || !jobs.empty(); });
            // Jobs still queued are dropped; those already running finish first.
            if (stopping)
                return;
            std::deque<Job>& lane = urgentJobs.empty() ? jobs : urgentJobs;
            job = std::move(lane.front());
            lane.pop_front();
        }
        // Run with the lock released, so that other workers can take jobs meanwhile. A job must
        // not throw, as that would end the process.
        job();
    }
}
