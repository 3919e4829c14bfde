#pragma once
// The proxies whose word on a client's address the service takes. A request whose TCP peer is
// one of them names its client in X-Forwarded-For (the last address there that is not itself a
// trusted proxy, as each proxy appends the peer it saw) or in X-Real-IP; any other request's
// client is its peer, whatever its headers say.
#include "HttpMessage.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class TrustedProxies {
  public:
    // Addresses or networks: "127.0.0.1", "10.0.0.0/8", "::1", "fd00::/8". Empty when one is not.
    static std::optional<TrustedProxies> Parse(const std::vector<std::string>& entries, std::string& error);

    bool Trusts(const std::string& address) const;
    std::string ClientOf(const HttpRequest& request) const;

  private:
    struct Network {
        std::array<unsigned char, 16> bytes; // IPv4 as IPv4-mapped IPv6
        int prefix;
    };
    std::vector<Network> networks;
};
