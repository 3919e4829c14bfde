// What an operator reads of the service: its metrics, its access log, and Redis behind a password.
#include "ServiceHarness.h"
#include "clients/online/ScoreProtocol.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
using nlohmann::json;
constexpr const char* Board = "CgkI8KelpiraHighSc";
} // namespace

TEST(Operations, MetricsAndOneAccessLogLineARequestWithoutSecrets) {
    RedisServer redis;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // log.
    auto log =
        std::filesystem::temp_directory_path() / ("kelpira-access-" + std::to_string(getpid()) + ".log");
    std::filesystem::remove(log);
    ServiceSettings settings{"127.0.0.1", redis.Port(), {}, GuardSettings{300, 1000, 100000}, {}, {}};
    settings.accessLog = log.string();
    InProcessService service(settings);
    TestClient client(service.Port());
    TestPlayer ada = client.SignIn("Ada");
    ASSERT_EQ(client.Report(ada, Board, 30, 60, score_protocol::RandomHex(16), service.clock)->status, 200);
    // A well-formed token of 64 characters that is not Ada's: the report reaches the check of the
    // player and fails there with 401, which the metrics count as refused.
    ASSERT_EQ(client.Report({ada.id, std::string(64, 'a')}, Board, 30, 60, "ab", service.clock)->status, 401);
    ASSERT_EQ(client.http.Get("/v1/nowhere")->status, 404);
    auto metrics = client.http.Get("/metrics");
    ASSERT_EQ(metrics->status, 200);
    // Each line is looked for as a part of the page, so their order does not matter. The last has
    // no number, since how many connections are open is not fixed.
    for (std::string line :
         {R"(kelpira_requests_total{route="report",status="200"} 1)",
          R"(kelpira_requests_total{route="report",status="401"} 1)",
          R"(kelpira_requests_total{route="sign_in",status="201"} 1)",
          R"(kelpira_requests_total{route="none",status="404"} 1)",
          R"(kelpira_request_seconds_count{route="report"} 2)", "kelpira_reports_counted_total 1",
          R"(kelpira_reports_refused_total{status="401"} 1)", "kelpira_redis_errors_total 0",
          "kelpira_connections_open "})
        EXPECT_NE(metrics->body.find(line), std::string::npos) << line;

    // Metrics must still be served while Redis is down. The failed health check is the one error
    // they count; before it the counter stood at 0.
    redis.Kill();
    EXPECT_EQ(client.http.Get("/v1/health")->status, 503);
    EXPECT_NE(client.http.Get("/metrics")->body.find("kelpira_redis_errors_total 1"), std::string::npos);

    std::ifstream file(log);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<json> lines;
    // Takes one line for each line feed found and goes on after it. A last line without its line
    // feed would be left out and show as a wrong count.
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(json::parse(text.substr(at, end - at)));
    // The seven are the sign-in, two reports, the unknown path, the metrics, the health check and
    // the metrics again. Index 1 is therefore the report that was counted.
    ASSERT_EQ(lines.size(), 7u); // each line written before its answer left
    EXPECT_EQ(lines[1]["path"], std::string("/v1/boards/") + Board + "/scores");
    EXPECT_EQ(lines[1]["status"], 200);
    EXPECT_EQ(lines[1]["client"], "127.0.0.1");
    EXPECT_TRUE(lines[1]["ms"].is_number());
    EXPECT_EQ(text.find(ada.token), std::string::npos);
    // Without its first letter the word is found whether it is written with a capital or not.
    EXPECT_EQ(text.find("ignature"), std::string::npos);
    std::filesystem::remove(log);
}

TEST(Operations, RedisBehindAPasswordIsReachedWithItOnly) {
    RedisServer redis;
    redis.Run({"CONFIG", "SET", "requirepass", "s3cret-for-the-test"});
    ServiceSettings settings{"127.0.0.1", redis.Port(), "s3cret-for-the-test", {}, {}, {}};
    InProcessService service(settings);
    EXPECT_EQ(TestClient(service.Port()).http.Get("/v1/health")->status, 200);
    settings.redisPassword = "wrong";
    // A wrong password does not keep the service from starting; it shows in the health check,
    // which answers 503.
    InProcessService refused(settings);
    EXPECT_EQ(TestClient(refused.Port()).http.Get("/v1/health")->status, 503);
}
