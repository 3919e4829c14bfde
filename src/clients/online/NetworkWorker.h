#pragma once
// One thread for a client's network calls, so that no frame waits on the network. A job runs on
// the worker and returns what to do with its result; Deliver, called on the main thread, does it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class NetworkWorker {
  public:
    using Continuation = std::function<void()>;
    using Job = std::function<Continuation()>;

    NetworkWorker();
    // Waits for the job under way; jobs not yet begun are dropped.
    ~NetworkWorker();
    NetworkWorker(const NetworkWorker&) = delete;
    NetworkWorker& operator=(const NetworkWorker&) = delete;

    void Post(Job job);
    // Runs the continuations of finished jobs, in the order the jobs were posted.
    void Deliver();
    // True when no job is queued, under way or waiting for delivery.
    bool IsIdle();

  private:
    void Work();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queued;
    std::deque<Continuation> finished;
    int running = 0;
    bool stopping = false;
    std::thread thread;
};
