#pragma once
// One JSON line a request: when, the client and the TCP peer, method, path, status, time taken
// and answer size. Never a header or a body, so no token or signature reaches it.
#include "HttpMessage.h"

#include <cstdio>
#include <mutex>
#include <string>

class AccessLog {
  public:
    // "-" for standard output, "off" for none, else a file appended to. False when it cannot be opened.
    bool Open(const std::string& where);
    ~AccessLog();

    void Write(const HttpRequest& request, const std::string& client, const HttpResponse& response,
               double seconds);

  private:
    std::mutex mutex;
    FILE* file = nullptr;
    bool owned = false;
};
