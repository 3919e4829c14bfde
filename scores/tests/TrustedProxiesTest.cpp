/*
 * Checks which address counts as the client when requests come through proxies. The first test
 * feeds hand-made requests to the parsed proxy list, without any network. The second sends real
 * requests to two services that differ in whether they trust the loopback peer, and reads from the
 * status codes whose limit was used up.
 */
#include "TrustedProxies.h"
#include "ServiceHarness.h"

#include <gtest/gtest.h>

namespace {
HttpRequest From(const std::string& peer, std::vector<std::pair<std::string, std::string>> headers) {
    HttpRequest request;
    request.peer = peer;
    request.headers = std::move(headers);
    return request;
}
} // namespace

TEST(TrustedProxies, TakeTheClientFromTheHeadersOnlyOfATrustedPeer) {
    std::string error;
    auto proxies = TrustedProxies::Parse({"10.0.0.0/8", "127.0.0.1", "fd00::/8"}, error);
    // The list is dereferenced below, so a failed parse has to end the test here.
    ASSERT_TRUE(proxies) << error;
    struct Case {
        std::string peer, forwardedFor, realIp, client;
    } cases[] = {
        {"203.0.113.9", "198.51.100.1", "198.51.100.1",
         "203.0.113.9"}, // a stranger's headers count for nothing
        {"127.0.0.1", "198.51.100.1", "", "198.51.100.1"},
        {"10.1.2.3", "6.6.6.6, 198.51.100.1", "", "198.51.100.1"},  // the client's own entry is passed over
        {"10.1.2.3", "198.51.100.1, 10.9.9.9", "", "198.51.100.1"}, // through two proxies of ours
        {"10.1.2.3", "10.4.4.4", "", "10.4.4.4"},                   // every hop ours: the farthest
        {"10.1.2.3", "", "198.51.100.7", "198.51.100.7"},
        {"10.1.2.3", "not-an-address", " 198.51.100.7 ", "198.51.100.7"},
        {"10.1.2.3", "", "", "10.1.2.3"},
        {"11.0.0.1", "198.51.100.1", "", "11.0.0.1"}, // just outside 10/8
        {"fd12::1", "2001:db8::5", "", "2001:db8::5"},
        {"fe80::1", "2001:db8::5", "", "fe80::1"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> headers;
        // An empty column means the header is absent, not sent with an empty value.
        if (!c.forwardedFor.empty())
            headers.emplace_back("x-forwarded-for", c.forwardedFor);
        if (!c.realIp.empty())
            headers.emplace_back("x-real-ip", c.realIp);
        EXPECT_EQ(proxies->ClientOf(From(c.peer, headers)), c.client) << c.peer << " " << c.forwardedFor;
    }
    // Prefixes one bit longer than the address (33 of 32, 129 of 128), an address short of a part,
    // a host name, and prefix lengths that are empty or not a number.
    for (std::string bad : {"10.0.0.0/33", "fd00::/129", "10.0.0", "proxy.example", "10.0.0.0/", "::1/x"})
        EXPECT_FALSE(TrustedProxies::Parse({bad}, error)) << bad;
}

TEST(TrustedProxies, GiveEachClientBehindTheProxyItsOwnAddressLimit) {
    RedisServer redis;
    std::string error;
    ServiceSettings settings{"127.0.0.1", redis.Port(), {}, GuardSettings{300, 100, 2}, {}, {}};
    settings.trustedProxies = *TrustedProxies::Parse({"127.0.0.1"}, error);
    InProcessService service(settings);
    TestClient client(service.Port());
    auto statusFrom = [&](const std::string& address) {
        return client.http.Get("/v1/boards/CgkI8KelpiraHighSc", {{"X-Forwarded-For", address}})->status;
    };
    EXPECT_EQ(statusFrom("198.51.100.1"), 200);
    EXPECT_EQ(statusFrom("198.51.100.1"), 200);
    EXPECT_EQ(statusFrom("198.51.100.1"), 429);
    // The first address has used up its limit, yet another one behind the same peer is still
    // served.
    EXPECT_EQ(statusFrom("198.51.100.2"), 200);

    // The same guard without trusted proxies: three different header values now share one limit,
    // and the third request is refused.
    InProcessService untrusting(redis.Port(), GuardSettings{300, 100, 2});
    TestClient direct(untrusting.Port());
    auto directStatus = [&](const std::string& address) {
        return direct.http.Get("/v1/boards/CgkI8KelpiraHighSc", {{"X-Forwarded-For", address}})->status;
    };
    EXPECT_EQ(directStatus("198.51.100.3"), 200);
    EXPECT_EQ(directStatus("198.51.100.4"), 200);
    EXPECT_EQ(directStatus("198.51.100.5"), 429); // all one peer, whatever the header says
}
