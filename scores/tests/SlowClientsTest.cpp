// The service reached directly by slow and by many clients: the health check is answered every
// time, promptly, and neither kind of client holds on to what others need.
#include "ClientCrowd.h"
#include "ServiceHarness.h"

#include <gtest/gtest.h>

namespace {
using namespace std::chrono_literals;

// Probes the health check on fresh connections every 50 ms for that long: every probe is answered 200
// within 100 ms.
void ExpectHealthAnsweredPromptly(int port, std::chrono::milliseconds length) {
    auto end = std::chrono::steady_clock::now() + length;
    int probes = 0;
    while (std::chrono::steady_clock::now() < end) {
        Probe probe = ProbeHealth(port);
        EXPECT_EQ(probe.status, 200) << "probe " << probes;
        EXPECT_LT(probe.milliseconds, 100) << "probe " << probes;
        ++probes;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_GT(probes, 10);
}
} // namespace

TEST(SlowAndManyClients, AThousandTricklingAndAThousandKeptAliveLeaveTheHealthCheckPrompt) {
    RaiseDescriptorLimit();
    RedisServer redis("everysec");
    ServiceProcess service(redis.Port(), {"--request-timeout", "1000", "--address-rate", "100000000"});
    ClientCrowd crowd(service.Port(), {1000, 1000, "/v1/boards/CgkI8KelpiraHighSc?top=10", true});
    ASSERT_TRUE(crowd.WaitUntilUnderWay(10s));

    ExpectHealthAnsweredPromptly(service.Port(), 3s);

    CrowdFigures figures = crowd.Stop();
    EXPECT_FALSE(service.HasEnded());
    // A byte every tenth of a second does not stretch a request's one-second deadline.
    EXPECT_GE(figures.tricklersClosed, 1000);
    EXPECT_LT(figures.longestTrickle, 2.0);
    // Each kept-alive client was answered again and again on its one connection.
    EXPECT_EQ(figures.keptAliveFailures, 0);
    EXPECT_GE(figures.fewestAnswers, 3);
}

TEST(SlowAndManyClients, AtTheConnectionBoundANewConnectionPushesOutTheOldestWaitingOne) {
    RaiseDescriptorLimit();
    RedisServer redis("everysec");
    ServiceProcess service(redis.Port(), {"--max-connections", "100"});
    ClientCrowd crowd(service.Port(), {300, 0, "", false});
    ASSERT_TRUE(crowd.WaitUntilUnderWay(10s));

    ExpectHealthAnsweredPromptly(service.Port(), 1s);

    std::this_thread::sleep_for(200ms);
    CrowdFigures figures = crowd.Stop();
    EXPECT_FALSE(service.HasEnded());
    EXPECT_LE(figures.tricklersOpen, 100);
    EXPECT_GE(figures.tricklersClosed, 200);
}
