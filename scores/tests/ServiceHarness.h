#pragma once
// Real processes for the service tests: a private redis-server on a free loopback port with its
// own folder, the kelpira-scores binary, or the service in this process with a clock the test
// moves. Each ends what it started.
#include "ScoreService.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

int FreeLoopbackPort();

// A child process with its arguments; ended by SIGKILL when dropped.
class ChildProcess {
  public:
    ChildProcess() = default;
    explicit ChildProcess(std::vector<std::string> arguments);
    ~ChildProcess() { Kill(); }
    ChildProcess(ChildProcess&& other) noexcept : pid(std::exchange(other.pid, -1)) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    void Kill(); // kill -9, then reaped
    // SIGTERM, for one that ends its own children on it (nginx), then reaped; killed after 5 s.
    void Stop();
    // Its exit status once it has ended by itself; -1 when it did not end within the limit (then killed).
    int Wait(std::chrono::milliseconds limit);
    // True once it has ended by itself (reaped then).
    bool HasEnded();

  private:
    pid_t pid = -1;
};

class RedisServer {
  public:
    // appendfsync always: every acknowledged write is on disk before Redis answers. The folder is
    // a fresh one in the temporary folder unless given; it is removed at the end. Extra arguments
    // go on redis-server's command line.
    explicit RedisServer(std::string appendFsync = "always", std::filesystem::path folder = {},
                         std::vector<std::string> extraArguments = {});
    ~RedisServer();

    // On the same port and folder as before, after a kill.
    void Start();
    void Kill() { process.Kill(); }
    int Port() const { return port; }
    // A command on a connection of its own.
    RedisReply Run(const RedisCommand& command);

  private:
    // False when the port was taken before Redis could listen on it.
    bool TryStart();

    int port;
    std::string appendFsync;
    std::filesystem::path folder;
    std::vector<std::string> extra;
    ChildProcess process;
};

// Three Redis servers in cluster mode on free loopback ports, the slots spread over them by
// redis-cli --cluster create.
class RedisCluster {
  public:
    RedisCluster();
    static constexpr int Nodes = 3;
    RedisServer& Node(int index) { return *nodes[static_cast<size_t>(index)]; }
    // The node that serves the slot.
    int NodeOfSlot(int slot);

  private:
    std::vector<std::unique_ptr<RedisServer>> nodes;
};

// The kelpira-scores binary over the Redis server.
class ServiceProcess {
  public:
    ServiceProcess(int redisPort, std::vector<std::string> extraArguments);
    void Start();
    void Kill() { process.Kill(); }
    bool HasEnded() { return process.HasEnded(); }
    int Port() const { return port; }

  private:
    bool TryStart();

    int port;
    int redisPort;
    std::vector<std::string> extra;
    ChildProcess process;
};

// The service on a thread of this process, with a clock the test sets.
class InProcessService {
  public:
    InProcessService(int redisPort, GuardSettings guard = {}, int port = FreeLoopbackPort());
    // Redis at settings.redisHost and settings.redisPort.
    explicit InProcessService(const ServiceSettings& settings, int port = FreeLoopbackPort());
    ~InProcessService();

    int Port() const { return port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::atomic<int64_t> clock;

  private:
    int port;
    ScoreService service;
    std::thread serving;
};

// A player of the service as a test drives it: the raw HTTP calls, signed by hand.
struct TestPlayer {
    std::string id;
    std::string token;
};

class TestClient {
  public:
    explicit TestClient(int port) : http("127.0.0.1", port) { http.set_read_timeout(5); }

    TestPlayer SignIn(const std::string& name, std::string* cleanName = nullptr);
    // The signed request; the body and the headers can be spoiled on the way.
    httplib::Result Report(const TestPlayer& player, const std::string& board, const nlohmann::json& body,
                           int64_t timestamp, const std::string& nonce);
    httplib::Result Report(const TestPlayer& player, const std::string& board, int64_t score, double seconds,
                           const std::string& key, int64_t timestamp);
    nlohmann::json Get(const std::string& path, int* status = nullptr);

    httplib::Client http;
};
