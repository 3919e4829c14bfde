/*
 * Splits a service address into scheme, host and port, and writes host and port back as a Host
 * header needs them. Parse strips the scheme and one final slash, takes the host, and accepts what
 * follows if it is empty or a port. A path, query or user name is refused by the character checks,
 * not by a search for it.
 */
#include "clients/online/ServiceAddress.h"

#include <algorithm>
#include <cctype>

namespace {
bool IsHostNameChar(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
}
} // namespace

std::string ServiceAddress::Authority() const {
    // Parse allows no colon in a host name, so one marks an IPv6 address, whose brackets are put
    // back. Host "::1" gives "[::1]" on the scheme's usual port and "[::1]:8080" on port 8080.
    bool v6 = host.find(':') != std::string::npos;
    std::string name = v6 ? "[" + host + "]" : host;
    return (port == (secure ? 443 : 80)) ? name : name + ":" + std::to_string(port);
}

std::optional<ServiceAddress> ServiceAddress::Parse(const std::string& url, std::string& error) {
    ServiceAddress address;
    std::string rest;
    if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else if (url.starts_with("https://")) {
        address.secure = true;
        rest = url.substr(8);
    } else {
        error = "the score service's address is not http:// or https://";
        return std::nullopt;
    }
    // One slash goes; with two, the one left fails the host or port check.
    if (rest.ends_with("/"))
        rest.pop_back();
    size_t portAt;
    if (rest.starts_with("[")) {
        size_t close = rest.find(']');
        if (close == std::string::npos) {
            error = "the score service's address has an unclosed [";
            return std::nullopt;
        }
        address.host = rest.substr(1, close - 1);
        portAt = close + 1;
        if (address.host.empty() ||
            !std::all_of(address.host.begin(), address.host.end(),
                         [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; })) {
            error = "the score service's address has a malformed IPv6 address";
            return std::nullopt;
        }
    } else {
        // find gives npos when there is no colon; min turns that into the end of the text, so the
        // port part is empty.
        portAt = std::min(rest.find(':'), rest.size());
        address.host = rest.substr(0, portAt);
        if (address.host.empty() || !std::all_of(address.host.begin(), address.host.end(),
                                                 [](unsigned char c) { return IsHostNameChar(c); })) {
            error = "the score service's address has no host name, or a path after it";
            return std::nullopt;
        }
    }
    std::string port = rest.substr(portAt);
    if (port.empty()) {
        address.port = address.secure ? 443 : 80;
        return address;
    }
    std::string digits = port.substr(1);
    // The tests run in order: stoi is reached with one to five digits, so it neither throws nor
    // overflows, and 99999 is then refused by the range.
    if (port[0] != ':' || digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        std::stoi(digits) < 1 || std::stoi(digits) > 65535) {
        error = "the score service's address has a bad port, or a path after it";
        return std::nullopt;
    }
    address.port = std::stoi(digits);
    return address;
}
