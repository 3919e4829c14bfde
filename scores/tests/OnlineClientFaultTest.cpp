// The game's online client when what answers is not the score service, or answers too slowly or
// too much: no score leaves the outbox but on the service's own word, each fault costs one log
// line, and nothing holds the game.
#include "ClientWorld.h"
#include "FakeServer.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {
using namespace std::chrono_literals;

const FakeAnswer SignedIn =
    FakeServer::Http(201, "application/json", R"({"player":"a1b2","token":"secret","name":"Ada"})");
const FakeAnswer Counted =
    FakeServer::Http(200, "application/json", R"({"best":40,"rank":1,"duplicate":false})");

// Sign-ins are answered as the service would; reports by the answer given.
FakeServer::Responder Reports(FakeAnswer report) {
    // The answer is captured by value because the server calls this function long after Reports
    // has returned and its parameter is gone.
    return [report](const std::string& request) {
        return request.starts_with("POST /v1/players ") ? SignedIn : report;
    };
}

// Tells reports from sign-ins by the end of the request line: a sign-in's path ends in /players
// and adds 0, a report's ends in /scores and adds 1.
size_t ReportsReceived(FakeServer& server) {
    size_t count = 0;
    for (const std::string& request : server.Requests())
        count += request.find("/scores HTTP/1.1") != std::string::npos;
    return count;
}
} // namespace

TEST(OnlineClientFaults, OnlyTheServicesOwnAnswerTakesAScoreOutOfTheOutbox) {
    // Each answer lacks something that the service's own would have: the status, the JSON type,
    // the expected fields, an error reason or a complete body. A 200 or a 422 alone therefore
    // proves nothing, and the score must stay.
    struct Fault {
        const char* what;
        FakeAnswer answer;
    } faults[] = {
        {"a redirect", FakeServer::Http(301, "text/html", "<html>Moved</html>")},
        {"a proxy's 404 page", FakeServer::Http(404, "text/html", "<html>Not Found</html>")},
        {"a proxy's 400 page", FakeServer::Http(400, "text/html", "<html>Bad Request</html>")},
        {"a bad gateway", FakeServer::Http(502, "text/html", "<html>Bad Gateway</html>")},
        {"a 200 that is a web page", FakeServer::Http(200, "text/html", "<html>Welcome to the hotel</html>")},
        {"a 200 that is not JSON", FakeServer::Http(200, "application/json", "OK")},
        {"a 200 without the service's fields", FakeServer::Http(200, "application/json", R"({"ok":true})")},
        {"a 422 not in the service's words", FakeServer::Http(422, "text/plain", "no")},
        {"a 404 in JSON without a reason", FakeServer::Http(404, "application/json", "{}")},
        {"an answer cut short",
         {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 50\r\n\r\n{\"best\""}},
        {"a body of 3 GB",
         {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 3000000000\r\n\r\n{"}},
        {"an endless body",
         {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + std::string(1 << 20, ' ')}},
        {"endless headers", {"HTTP/1.1 200 OK\r\n" + std::string(1 << 20, 'X')}},
        {"not HTTP at all", {"SSH-2.0-OpenSSH_9.2\r\n"}},
        {"a closed connection", {""}},
    };
    // One server and one client serve all the faults, so the outbox grows by a score for each and
    // the later faults meet a client that already has a backlog.
    FakeServer server(Reports(Counted));
    auto folder = FreshFolder("faults");
    ClientWorld client(folder, server.Url());
    client.world.Advance(30);
    ASSERT_EQ(client.SignIn(), true);

    size_t kept = 0;
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        server.Respond(Reports(fault.answer));
        size_t warnings = client.Warnings().size();
        size_t received = ReportsReceived(server);
        EXPECT_EQ(client.Report(40), false);
        EXPECT_EQ(client.services->ScoresWaiting(), ++kept);
        // A round stops at its first failure. At the fifth fault five scores wait, yet only one
        // request goes out; trying them all would cost a request and a warning for each.
        EXPECT_EQ(ReportsReceived(server), received + 1); // one try, then the round waits
        // Asserted and not merely expected, because the next line reads the last warning and needs
        // one to exist.
        ASSERT_EQ(client.Warnings().size(), warnings + 1);
        EXPECT_NE(client.Warnings().back().find("the score waits"), std::string::npos)
            << client.Warnings().back();
        // Steps past the longest wait that the backoff can have reached. Without it the next
        // fault's report could be held back and the count of requests would not move.
        client.clock += OnlineGameServices::MaxRetrySeconds;
    }

    // The service itself again: every kept score is sent in one round.
    server.Respond(Reports(Counted));
    client.clock += OnlineGameServices::MaxRetrySeconds;
    client.Settle();
    EXPECT_EQ(client.services->ScoresWaiting(), 0u);
    std::filesystem::remove_all(folder);
}

// Reported and waiting are separate matters: a refusal answers false like a fault does, but it is
// final, so the score leaves the outbox. What marks it as the service's own is the JSON with an
// error text; the plain 422 in the test above keeps the score.
TEST(OnlineClientFaults, TheServicesOwnRefusalOrDuplicateEndsAScoresWait) {
    struct Case {
        const char* what;
        FakeAnswer answer;
        bool reported;
    } cases[] = {
        {"counted", Counted, true},
        {"a duplicate",
         FakeServer::Http(200, "application/json; charset=utf-8", R"({"best":40,"rank":1,"duplicate":true})"),
         true},
        {"refused",
         FakeServer::Http(422, "application/json", R"({"error":"no game reaches that score in that time"})"),
         false},
    };
    for (const Case& given : cases) {
        SCOPED_TRACE(given.what);
        // A fresh server and folder for each case, so that neither a waiting score nor a retry
        // delay carries over.
        FakeServer server(Reports(given.answer));
        auto folder = FreshFolder("answers");
        ClientWorld client(folder, server.Url());
        ASSERT_EQ(client.SignIn(), true);
        EXPECT_EQ(client.Report(40), given.reported);
        EXPECT_EQ(client.services->ScoresWaiting(), 0u);
        std::filesystem::remove_all(folder);
    }
}

TEST(OnlineClientFaults, ARetryWaitsLongerEachTimeTheServiceStaysAway) {
    FakeServer server(Reports(FakeServer::Http(502, "text/html", "<html>Bad Gateway</html>")));
    auto folder = FreshFolder("backoff");
    ClientWorld client(folder, server.Url());
    ASSERT_EQ(client.SignIn(), true);
    EXPECT_EQ(client.Report(40), false);
    // The first failure starts the wait at RetrySeconds. Each failed retry doubles it, so the
    // rounds wait 1, 2, 4 and so on times that value until MaxRetrySeconds caps it.
    int64_t wait = OnlineGameServices::RetrySeconds;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        size_t received = ReportsReceived(server);
        // Stops one second short of the wait and expects silence, then adds that second and
        // expects exactly one request. Both halves are needed: the first catches a retry that
        // comes too early, the second one that comes too late.
        client.clock += wait - 1;
        client.Settle();
        EXPECT_EQ(ReportsReceived(server), received); // not yet
        client.clock += 1;
        client.Settle();
        EXPECT_EQ(ReportsReceived(server), received + 1);
        wait = std::min(wait * 2, OnlineGameServices::MaxRetrySeconds);
    }
    EXPECT_EQ(client.services->ScoresWaiting(), 1u);
    std::filesystem::remove_all(folder);
}

// A limit on each read cannot end such an answer, since every read succeeds. Only a limit on the
// whole request can, and destroying the client must not wait even for that.
TEST(OnlineClientFaults, ATricklingPeerNeitherHoldsARequestPastItsTimeNorTheClientsEnd) {
    // One byte every 2 s, each byte in time for any read timeout.
    FakeAnswer trickle = Counted;
    // Only this copy is slowed. SignedIn has no pause, so signing in still works within the short
    // limit used below.
    trickle.pause = 2s;
    FakeServer server(Reports(trickle));
    auto folder = FreshFolder("trickle");
    {
        // The third argument is the time a whole request may take. At 1 s it runs out before the
        // second byte of the report's answer arrives, and the score is kept.
        ClientWorld client(folder, server.Url(), 1s);
        ASSERT_EQ(client.SignIn(), true);
        EXPECT_EQ(client.Report(40), false);
        EXPECT_NE(client.Warnings().back().find("took longer than the time a request has"), std::string::npos)
            << client.Warnings().back();
    }
    // An optional lets the test destroy the client at a chosen line and time it. The limit of 60 s
    // is far beyond the 2 s allowed below, so a destructor that waited for the request to time out
    // would fail.
    std::optional<ClientWorld> again(std::in_place, folder, server.Url(), 60s);
    again->services->SignIn(nullptr); // sends the kept score: its answer trickles for minutes
    again->world.Frames(2);
    // Proves that a request is really under way; with an idle client the timing below would
    // measure nothing.
    ASSERT_FALSE(again->services->IsIdle());
    auto begun = std::chrono::steady_clock::now();
    again.reset(); // the game quits in the middle of it
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 2s) << "the client's end waited on the network";
    // A third client on the same folder reads what is on disk: breaking off the request must not
    // have removed its score.
    ClientWorld later(folder, server.Url());
    EXPECT_EQ(later.services->ScoresWaiting(), 1u);
    std::filesystem::remove_all(folder);
}
