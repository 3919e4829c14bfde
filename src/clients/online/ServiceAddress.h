#pragma once
// The score service's address as a player gives it: http:// or https://, a host name or an IP
// address, an optional port, nothing after it but "/". Requests are signed over the path that the
// service sees, so a path of its own would break every signature.
#include <optional>
#include <string>

struct ServiceAddress {
    bool secure = false;
    std::string host; // without the brackets of an IPv6 address
    int port = 0;

    // What a request's Host header says.
    std::string Authority() const;

    // None, with the reason in error, when the address is not one.
    static std::optional<ServiceAddress> Parse(const std::string& url, std::string& error);
};
