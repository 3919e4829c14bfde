/*
 * Starts the servers the service tests talk to and gives the tests calls to drive them. A server
 * that runs as its own process is a ChildProcess, launched by a TryStart that polls until it
 * answers or its process has ended; the constructors retry on new ports, while Start insists on
 * the old one so that a test can kill a server and bring it back. InProcessService runs the
 * service on a thread instead, with a clock the test sets. TestClient sends plain and signed HTTP
 * requests to whichever port it is given.
 */
#include "ServiceHarness.h"

#include "clients/online/ScoreProtocol.h"

#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using namespace std::chrono_literals;

// The condition is tested before the clock, so it runs at least once, and one that blocks can
// stretch the ten seconds. True only ends the wait: a caller whose condition also gives up on a
// dead process must look at its own flag afterwards.
template <class Ready> void WaitUntil(Ready ready, const std::string& what) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error(what + " did not come up");
        std::this_thread::sleep_for(20ms);
    }
}

// A free port can be taken by another test before our process binds it: then it ends, and we
// start again on another.
template <class Attempt> void StartOnAFreePort(int& port, Attempt attempt, const std::string& what) {
    // The port is a reference to the caller's member, which the attempt reads, so a new number
    // takes effect on the next round. The first port and five replacements are tried: the sixth
    // failure finds tries at 5 and throws.
    for (int tries = 0; !attempt(); ++tries) {
        if (tries == 5)
            throw std::runtime_error(what + " found no free port");
        port = FreeLoopbackPort();
    }
}
} // namespace

// Binding to port 0 lets the kernel pick a free port, and getsockname reads which one it was. The
// socket is closed again, so the number is a hint and not a reservation.
int FreeLoopbackPort() {
    int socketId = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &length);
    close(socketId);
    return ntohs(address.sin_port);
}

// The child replaces itself with the program, found through PATH. The argument pointers lead into
// the strings of the vector, which must stay unchanged until execvp has read them.
ChildProcess::ChildProcess(std::vector<std::string> arguments) {
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp failed. _exit skips the exit handlers and stream buffers copied
        // from the test process, which must not run twice.
        _exit(127);
    }
}

// The old child is killed before the new pid is taken over, or nothing would be left to reap it
// by. The child on the right is already running by then, so a restart on the same port needs the
// old one killed beforehand.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    Kill();
    pid = std::exchange(other.pid, -1);
    return *this;
}

// Without a child the answer is true. A running child makes waitpid return 0, which gives false.
// Once reaped, the pid is dropped so that a later Kill cannot hit a process that reuses the
// number; the exit status is lost, and a later Wait returns -1.
bool ChildProcess::HasEnded() {
    if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) != pid)
        return pid <= 0;
    pid = -1;
    return true;
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            // An end by signal has no exit status and also counts as -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    Kill();
    return -1;
}

void ChildProcess::Stop() {
    if (pid > 0)
        kill(pid, SIGTERM);
    // Reaps the child, or kills it when SIGTERM has not ended it in time.
    Wait(5s);
}

void ChildProcess::Kill() {
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    // Blocks until the child is gone, so its port and files are released when Kill returns.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// The folder's name uses the port, so port must stay declared before folder. The name is fixed
// here: if the first port is 40001 and a retry moves to 40002, the folder still ends in 40001. A
// given folder is emptied too.
RedisServer::RedisServer(std::string appendFsync, std::filesystem::path given,
                         std::vector<std::string> extraArguments)
    : port(FreeLoopbackPort()), appendFsync(std::move(appendFsync)),
      folder(!given.empty() ? given
                            : std::filesystem::temp_directory_path() /
                                  ("kelpira-redis-" + std::to_string(getpid()) + "-" + std::to_string(port))),
      extra(std::move(extraArguments)) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    StartOnAFreePort(
        port, [this] { return TryStart(); }, "redis-server");
}

RedisServer::~RedisServer() {
    // The server goes first, so that it cannot write into the folder while it is being removed.
    process.Kill();
    std::filesystem::remove_all(folder);
}

// No other port is tried, because whoever talks to this server already holds the number.
void RedisServer::Start() {
    if (!TryStart())
        throw std::runtime_error("redis-server could not listen again on port " + std::to_string(port));
}

bool RedisServer::TryStart() {
    // The append-only file lies in the server's folder, which TryStart leaves alone, so a server
    // killed and started again loads its earlier data.
    std::vector<std::string> arguments{"redis-server",
                                       "--port",
                                       std::to_string(port),
                                       "--bind",
                                       "127.0.0.1",
                                       "--dir",
                                       folder.string(),
                                       "--appendonly",
                                       "yes",
                                       "--appendfsync",
                                       appendFsync,
                                       "--save",
                                       "",
                                       "--logfile",
                                       (folder / "redis.log").string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    process = ChildProcess(arguments);
    bool ended = false;
    WaitUntil(
        [&] {
            try {
                // Ours, not another test's on a port it took first, and done loading its data.
                return Run({"CONFIG", "GET", "dir"}).Element(1).Text() == folder.string() &&
                       Run({"PING"}).Text() == "PONG";
            } catch (const RedisError&) {
                // While the child lives, an error only means another round. Once it has ended,
                // this sets the flag and stops the wait, and TryStart returns false.
                return ended = process.HasEnded();
            }
        },
        "redis-server");
    return !ended;
}

RedisCluster::RedisCluster() {
    std::string create = "exec redis-cli --cluster create";
    for (int i = 0; i < Nodes; ++i) {
        // The folder is the node's own, so its nodes.conf is too.
        nodes.push_back(std::make_unique<RedisServer>(
            "everysec", std::filesystem::path(),
            std::vector<std::string>{"--cluster-enabled", "yes", "--cluster-config-file", "nodes.conf"}));
        create += " 127.0.0.1:" + std::to_string(nodes.back()->Port());
    }
    // The shell is there for the redirection; exec puts redis-cli in its place, so the process
    // waited for, and killed after 20 seconds, is redis-cli itself.
    ChildProcess creating({"sh", "-c", create + " --cluster-replicas 0 --cluster-yes >/dev/null"});
    if (creating.Wait(20s) != 0)
        throw std::runtime_error("redis-cli --cluster create failed");
    WaitUntil(
        [&] {
            // Each node keeps its own view of the cluster, so all of them must report ok before a
            // test may use any.
            for (auto& node : nodes)
                if (node->Run({"CLUSTER", "INFO"}).Text().find("cluster_state:ok") == std::string::npos)
                    return false;
            return true;
        },
        "the cluster");
}

// Each range in the reply holds its first slot, its last slot and then the serving master as
// address and port. Given 5461, 10922 and port 40002, slot 6000 belongs to the node listening on
// 40002.
int RedisCluster::NodeOfSlot(int slot) {
    RedisReply ranges = Node(0).Run({"CLUSTER", "SLOTS"});
    for (size_t i = 0; i < ranges.Size(); ++i) {
        RedisReply range = ranges.Element(i);
        if (range.Element(0).Integer() <= slot && slot <= range.Element(1).Integer())
            for (int n = 0; n < Nodes; ++n)
                if (range.Element(2).Element(1).Integer() == Node(n).Port())
                    return n;
    }
    throw std::runtime_error("no node serves slot " + std::to_string(slot));
}

RedisReply RedisServer::Run(const RedisCommand& command) {
    // A connection per command keeps working across a Kill and Start, and carries no state from
    // one command to the next.
    RedisNode connection("127.0.0.1", port, 2s);
    return connection.Run(command);
}

ServiceProcess::ServiceProcess(int redisPort, std::vector<std::string> extraArguments)
    : port(FreeLoopbackPort()), redisPort(redisPort), extra(std::move(extraArguments)) {
    StartOnAFreePort(
        port, [this] { return TryStart(); }, "kelpira-scores");
}

void ServiceProcess::Start() {
    if (!TryStart())
        throw std::runtime_error("kelpira-scores could not listen again on port " + std::to_string(port));
}

bool ServiceProcess::TryStart() {
    std::vector<std::string> arguments{KELPIRA_SCORES_BINARY,
                                       "--listen",
                                       "127.0.0.1:" + std::to_string(port),
                                       "--redis",
                                       "127.0.0.1:" + std::to_string(redisPort),
                                       "--access-log",
                                       "off"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    process = ChildProcess(arguments);
    httplib::Client probe("127.0.0.1", port);
    bool ended = false;
    // Any HTTP answer will do, whatever its status. The child's end is checked first, so a dead
    // one is not probed again.
    WaitUntil([&] { return (ended = process.HasEnded()) || static_cast<bool>(probe.Get("/v1/health")); },
              "kelpira-scores");
    std::this_thread::sleep_for(50ms); // one that lost the port to another ends at once
    return !ended && !process.HasEnded();
}

namespace {
ServiceSettings OverRedis(int redisPort, GuardSettings guard) {
    ServiceSettings settings;
    settings.redisPort = redisPort;
    settings.guard = guard;
    return settings;
}
} // namespace

InProcessService::InProcessService(int redisPort, GuardSettings guard, int port)
    : InProcessService(OverRedis(redisPort, guard), port) {}

// The service reads the time through this object, so clock must stay declared before service. Time
// stands still until the test stores a new value.
InProcessService::InProcessService(const ServiceSettings& settings, int port)
    : clock(1798761600), // 2027-01-01, a Friday
      port(port), service(settings, [this] { return clock.load(); }) {
    // Binding happens before the thread exists, so a taken port is thrown from the constructor
    // with nothing to join.
    if (!service.Bind("127.0.0.1", port))
        throw std::runtime_error("cannot listen on port " + std::to_string(port));
    serving = std::thread([this] { service.Serve(); });
    WaitUntil([&] { return service.IsRunning(); }, "the service");
}

InProcessService::~InProcessService() {
    // Stop lets Serve return; the join must follow before the members go, since the thread uses
    // them.
    service.Stop();
    serving.join();
}

TestPlayer TestClient::SignIn(const std::string& name, std::string* cleanName) {
    auto result = http.Post("/v1/players", nlohmann::json{{"name", name}}.dump(), "application/json");
    if (!result || result->status != 201)
        throw std::runtime_error("sign-in failed: " +
                                 (result ? result->body : httplib::to_string(result.error())));
    auto body = nlohmann::json::parse(result->body);
    if (cleanName)
        *cleanName = body.at("name");
    return {body.at("player"), body.at("token")};
}

httplib::Result TestClient::Report(const TestPlayer& player, const std::string& board,
                                   const nlohmann::json& body, int64_t timestamp, const std::string& nonce) {
    using namespace score_protocol;
    std::string path = "/v1/boards/" + board + "/scores";
    // The body is turned into text once, and the same bytes are signed and sent. The signature
    // also covers the path, timestamp and nonce, so a caller can send an old time or repeat a
    // nonce with a signature that still matches.
    std::string text = body.dump();
    httplib::Headers headers{
        {PlayerHeader, player.id},
        {TimestampHeader, std::to_string(timestamp)},
        {NonceHeader, nonce},
        {SignatureHeader, Sign(player.token, SignedText("POST", path, timestamp, nonce, text))}};
    return http.Post(path.c_str(), headers, text, "application/json");
}

httplib::Result TestClient::Report(const TestPlayer& player, const std::string& board, int64_t score,
                                   double seconds, const std::string& key, int64_t timestamp) {
    // A nonce is drawn for each call, so that reporting the same score twice is not the same
    // request twice.
    return Report(player, board, {{"score", score}, {"seconds", seconds}, {"key", key}}, timestamp,
                  score_protocol::RandomHex(16));
}

// An error status does not throw; it is handed back through the pointer. No answer at all throws,
// and so does a body that is not JSON.
nlohmann::json TestClient::Get(const std::string& path, int* status) {
    auto result = http.Get(path.c_str());
    if (!result)
        throw std::runtime_error("GET " + path + " failed");
    if (status)
        *status = result->status;
    return nlohmann::json::parse(result->body);
}
