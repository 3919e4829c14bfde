/*
 * Counts answered requests and their latency by route, and writes the totals out as Prometheus
 * text. Count and Text hold the same mutex, so a scrape never sees half of an update to the two
 * maps. The Redis error counter is atomic and needs no lock, and the connection figures are handed
 * in by the caller.
 */
#include "ServiceMetrics.h"

#include <sstream>

void ServiceMetrics::Count(const std::string& route, int status, double seconds) {
    std::lock_guard lock(mutex);
    ++requests[{route, status}];
    Latency& latency = latencies[route];
    // Each bucket counts the requests that took at most its bound, so one request can raise
    // several. At 0.003 s the buckets from 0.005 up go up and the three below do not; at 3 s none
    // does, and it shows in the +Inf line alone.
    for (size_t i = 0; i < Buckets.size(); ++i)
        if (seconds <= Buckets[i])
            ++latency.counts[i];
    ++latency.count;
    latency.sum += seconds;
}

std::string ServiceMetrics::Text(const HttpServerCounts& connections) {
    std::ostringstream text;
    std::lock_guard lock(mutex);
    text << "# HELP kelpira_requests_total Requests answered, by route and status.\n"
            "# TYPE kelpira_requests_total counter\n";
    for (const auto& [key, count] : requests)
        text << "kelpira_requests_total{route=\"" << key.first << "\",status=\"" << key.second << "\"} "
             << count << "\n";
    text << "# HELP kelpira_request_seconds Time from a whole request to its answer, by route.\n"
            "# TYPE kelpira_request_seconds histogram\n";
    for (const auto& [route, latency] : latencies) {
        // The stored counts are already cumulative, as the format wants, so they are written
        // without adding them up.
        for (size_t i = 0; i < Buckets.size(); ++i)
            text << "kelpira_request_seconds_bucket{route=\"" << route << "\",le=\"" << Buckets[i] << "\"} "
                 << latency.counts[i] << "\n";
        text << "kelpira_request_seconds_bucket{route=\"" << route << "\",le=\"+Inf\"} " << latency.count
             << "\n"
             << "kelpira_request_seconds_sum{route=\"" << route << "\"} " << latency.sum << "\n"
             << "kelpira_request_seconds_count{route=\"" << route << "\"} " << latency.count << "\n";
    }
    // The lookup with count comes first because operator[] would insert a zero entry for a report
    // status that has not occurred.
    text << "# HELP kelpira_reports_counted_total Score reports counted (or found counted before).\n"
            "# TYPE kelpira_reports_counted_total counter\n"
         << "kelpira_reports_counted_total "
         << (requests.count({"report", 200}) ? requests[{"report", 200}] : 0)
         << "\n# HELP kelpira_reports_refused_total Score reports refused, by status.\n"
            "# TYPE kelpira_reports_refused_total counter\n";
    for (const auto& [key, count] : requests)
        if (key.first == "report" && key.second != 200)
            text << "kelpira_reports_refused_total{status=\"" << key.second << "\"} " << count << "\n";
    text << "# HELP kelpira_redis_errors_total Requests that found Redis unreachable or failing.\n"
            "# TYPE kelpira_redis_errors_total counter\n"
         << "kelpira_redis_errors_total " << redisErrors << "\n"
         << "# TYPE kelpira_connections_open gauge\nkelpira_connections_open " << connections.open << "\n"
         << "# TYPE kelpira_connections_accepted_total counter\nkelpira_connections_accepted_total "
         << connections.accepted << "\n"
         << "# TYPE kelpira_connections_evicted_total counter\nkelpira_connections_evicted_total "
         << connections.evicted << "\n"
         << "# TYPE kelpira_connections_timed_out_total counter\nkelpira_connections_timed_out_total "
         << connections.timedOut << "\n"
         << "# TYPE kelpira_connections_refused_total counter\nkelpira_connections_refused_total "
         << connections.refused << "\n";
    return text.str();
}
