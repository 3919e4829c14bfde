/*
 * Works out a request's client address from its TCP peer and its forwarding headers. Parse turns
 * configured entries into 16-byte networks, Trusts compares an address with them, and ClientOf
 * reads the headers only when the peer itself is trusted. IPv4 is held in its IPv6-mapped form
 * throughout, so one comparison serves both families.
 */
#include "TrustedProxies.h"

#include <arpa/inet.h>
#include <cstring>
#include <ranges>

namespace {
std::optional<std::array<unsigned char, 16>> AddressBytes(const std::string& text) {
    std::array<unsigned char, 16> bytes{};
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        // Ten zero bytes, two of 0xff, then the four IPv4 bytes make the mapped form, so an IPv4
        // address equals its ::ffff: spelling.
        bytes[10] = bytes[11] = 0xff;
        std::memcpy(&bytes[12], &v4, 4);
        return bytes;
    }
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1)
        return bytes;
    return std::nullopt;
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> items;
    // Empty text yields one empty item. ClientOf finds that it is no address and goes on to
    // X-Real-IP.
    for (size_t at = 0; at <= text.size();) {
        size_t end = std::min(text.find(',', at), text.size());
        items.push_back(Trimmed(text.substr(at, end - at)));
        at = end + 1;
    }
    return items;
}
} // namespace

std::optional<TrustedProxies> TrustedProxies::Parse(const std::vector<std::string>& entries,
                                                    std::string& error) {
    TrustedProxies proxies;
    for (const std::string& entry : entries) {
        size_t slash = entry.find('/');
        auto bytes = AddressBytes(entry.substr(0, slash));
        bool v4 = entry.find(':') == std::string::npos;
        int prefix = 128;
        if (bytes && slash != std::string::npos) {
            std::string bits = entry.substr(slash + 1);
            // At most three digits, which also keeps stoi in range.
            bool digits = !bits.empty() && bits.size() <= 3 &&
                          bits.find_first_not_of("0123456789") == std::string::npos;
            // IPv4 prefixes move up by the 96 bits in front: /8 becomes 104, and /33 becomes 129
            // and is refused below. Unreadable bits give -1, refused too.
            prefix = digits ? std::stoi(bits) + (v4 ? 96 : 0) : -1;
        }
        if (!bytes || prefix < (v4 ? 96 : 0) || prefix > 128) {
            error = "not an address or network: " + entry;
            return std::nullopt;
        }
        proxies.networks.push_back({*bytes, prefix});
    }
    return proxies;
}

bool TrustedProxies::Trusts(const std::string& address) const {
    auto bytes = AddressBytes(address);
    if (!bytes)
        return false;
    for (const Network& network : networks) {
        // Whole bytes are compared first, then the remaining bits under a mask. An IPv4 /12 is
        // stored as 108: 13 bytes and 4 bits, mask 0xf0.
        int whole = network.prefix / 8, rest = network.prefix % 8;
        if (std::memcmp(bytes->data(), network.bytes.data(), static_cast<size_t>(whole)) != 0)
            continue;
        unsigned char mask = static_cast<unsigned char>(0xff00 >> rest);
        // Testing rest first matters for a prefix of 128, where whole is 16 and lies past the last
        // byte.
        if (rest == 0 || ((*bytes)[whole] & mask) == (network.bytes[whole] & mask))
            return true;
    }
    return false;
}

std::string TrustedProxies::ClientOf(const HttpRequest& request) const {
    if (!Trusts(request.peer))
        return request.peer;
    std::string farthest; // the client itself when every hop is one of ours
    std::vector<std::string> hops = CommaList(request.Header("x-forwarded-for"));
    // Read from the end, where the nearest proxy appended its entry; the first untrusted hop is
    // the client.
    for (const std::string& hop : hops | std::views::reverse) {
        if (!AddressBytes(hop))
            break; // no proxy of ours wrote that: the rest of the list is the client's own say
        if (!Trusts(hop))
            return hop;
        farthest = hop;
    }
    if (!farthest.empty())
        return farthest;
    std::string real = Trimmed(request.Header("x-real-ip"));
    return AddressBytes(real) ? real : request.peer;
}
