#pragma once
// The threads that run the routes, which wait on Redis. Jobs come in two lanes: the urgent one
// (the health check) is always taken first, so that a queue of reports never delays a probe.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class HandlerPool {
  public:
    using Job = std::function<void()>;

    explicit HandlerPool(int threads);
    ~HandlerPool();
    HandlerPool(const HandlerPool&) = delete;
    HandlerPool& operator=(const HandlerPool&) = delete;

    void Run(Job job, bool urgent);

  private:
    void Work();

    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Job> urgentJobs;
    std::deque<Job> jobs;
    bool stopping = false;
    std::vector<std::thread> threads;
};
