#pragma once
// One TCP connection to the score service, in TLS for an https:// address (the peer's certificate
// checked against the system's authorities and the host name). Every call ends by its deadline
// or at once when the cancel signal is raised.
#include "clients/online/NetworkWait.h"
#include "clients/online/ServiceAddress.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct ssl_st SSL;

class HttpConnection {
  public:
    // None, with the reason in error, when no connection is made in time.
    static std::unique_ptr<HttpConnection> Open(const ServiceAddress& address, NetworkDeadline deadline,
                                                const CancelSignal& cancel, std::string& error);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    bool SendAll(std::string_view bytes, NetworkDeadline deadline, std::string& error);
    // The next bytes; empty once the peer has closed; none, with the reason, on a failure.
    std::optional<std::string> Receive(NetworkDeadline deadline, std::string& error);
    // Still open with nothing unread: fit to carry another request.
    bool IsIdle() const;

  private:
    HttpConnection(int socket, const CancelSignal& cancel) : socket(socket), cancel(cancel) {}
    bool StartTls(const ServiceAddress& address, NetworkDeadline deadline, std::string& error);
    // Waits for what TLS asked for after a call that returned result; false with the reason
    // when it failed instead.
    bool WaitForTls(int result, NetworkDeadline deadline, const std::string& what, std::string& error);

    int socket;
    const CancelSignal& cancel;
    SSL* tls = nullptr;
};
