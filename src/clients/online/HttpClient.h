#pragma once
// HTTP/1.1 requests to one score service, one at a time, over a kept-alive connection. Each
// request has a bound on its whole time (connecting, sending and the answer together, however
// slowly the peer trickles), its answer is read only up to HttpAnswerReader's caps, and Cancel,
// from any thread, ends the request under way at once and every later one.
#include "clients/online/HttpAnswerReader.h"
#include "clients/online/NetworkWait.h"
#include "clients/online/ServiceAddress.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class HttpConnection;

class HttpClient {
  public:
    using Headers = HttpHeaders;

    HttpClient(ServiceAddress address, std::chrono::milliseconds requestTime);
    ~HttpClient();

    // A body, when given, is sent as JSON.
    HttpOutcome Send(const std::string& method, const std::string& path, const Headers& headers = {},
                     const std::string& body = {});
    void Cancel() { cancel.Raise(); }

  private:
    std::string RequestText(const std::string& method, const std::string& path, const Headers& headers,
                            const std::string& body) const;
    // One try on the kept connection or a new one; retry is set when a kept connection turned
    // out closed before it answered, so that a new one may try again.
    HttpOutcome Exchange(const std::string& request, NetworkDeadline deadline, bool& retry);

    ServiceAddress address;
    std::chrono::milliseconds requestTime;
    CancelSignal cancel;
    std::unique_ptr<HttpConnection> connection;
};
