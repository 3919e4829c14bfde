#pragma once
// What the service has done, in the Prometheus text format for GET /metrics: requests by route
// and status, their latency by route, Redis errors, reports counted and refused, and the
// server's connections.
#include "HttpServer.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

class ServiceMetrics {
  public:
    void Count(const std::string& route, int status, double seconds);
    void CountRedisError() { ++redisErrors; }
    std::string Text(const HttpServerCounts& connections);

    static constexpr std::array<double, 12> Buckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                    0.05,   0.1,   0.25,   0.5,   1,    2.5};

  private:
    struct Latency {
        std::array<int64_t, Buckets.size()> counts{};
        int64_t count = 0;
        double sum = 0;
    };

    std::mutex mutex;
    std::map<std::pair<std::string, int>, int64_t> requests;
    std::map<std::string, Latency> latencies;
    std::atomic<int64_t> redisErrors{0};
};
