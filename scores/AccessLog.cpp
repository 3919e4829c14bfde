/*
 * Turns each request into one JSON line and appends it to the stream Open picked; while file is
 * null, Write does nothing.
 */
#include "AccessLog.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

bool AccessLog::Open(const std::string& where) {
    if (where == "off")
        return true;
    if (where == "-") {
        file = stdout;
        return true;
    }
    file = std::fopen(where.c_str(), "a");
    // Only a stream opened here is closed by the destructor; stdout is left open.
    owned = file != nullptr;
    return owned;
}

AccessLog::~AccessLog() {
    if (owned)
        std::fclose(file);
}

void AccessLog::Write(const HttpRequest& request, const std::string& client, const HttpResponse& response,
                      double seconds) {
    if (!file)
        return;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    // The ms value is cut to whole microseconds: 0.0123456 s becomes 12345, then 12.345.
    nlohmann::json line{{"time", time},
                        {"client", client},
                        {"peer", request.peer},
                        {"method", request.method},
                        {"path", request.path},
                        {"status", response.status},
                        {"ms", static_cast<int64_t>(seconds * 1e6) / 1e3},
                        {"bytes", response.body.size()}};
    // Replaced, not refused: a path is the client's bytes and need not be UTF-8.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The line is built before the lock, which covers only the write and the flush, so lines from
    // several threads stay whole.
    std::lock_guard lock(mutex);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
}
