// kelpira-scores: the online score service. Runs until SIGINT or SIGTERM.
#include "ScoreService.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace {
// Printed to stderr by main, both for --help and after a bad command line. The defaults are
// spelled out by hand, so a default changed in Arguments or in the service's settings has to be
// changed here as well.
const char* Usage() {
    return "usage: kelpira-scores [--listen HOST:PORT] [--redis HOST:PORT] [--player-rate N]\n"
           "                      [--address-rate N] [--max-skew SECONDS] [--threads N]\n"
           "                      [--max-connections N] [--request-timeout MS] [--idle-timeout MS]\n"
           "                      [--trusted-proxy ADDRESS[/BITS],...] [--boards FILE]\n"
           "                      [--access-log -|off|FILE] [--redis-cluster HOST:PORT,...]\n"
           "                      [--redis-sentinel HOST:PORT,... [--redis-primary NAME]] "
           "[--confirm-replicas N]\n"
           "  --listen        where to serve HTTP (default 127.0.0.1:8080)\n"
           "  --redis         the Redis server (default 127.0.0.1:6379)\n"
           "  --redis-cluster    instead, a Redis Cluster: nodes to learn its slots from\n"
           "  --redis-sentinel   instead, the primary that these sentinels name (--redis-primary, default "
           "kelpira)\n"
           "  --confirm-replicas a write is answered once this many replicas have it (WAIT; default 0)\n"
           "  --player-rate   score reports a player may make per minute (default 20)\n"
           "  --address-rate  requests an address may make per minute (default 600)\n"
           "  --max-skew      how far a request's timestamp may be from this clock (default 300)\n"
           "  --threads       requests handled at once, each waiting on Redis (default 64)\n"
           "  --max-connections  open connections at most (default 10000, held under the descriptor limit)\n"
           "  --request-timeout  time for a request's whole head and body, and for its answer (default "
           "10000)\n"
           "  --idle-timeout     how long a kept-alive connection may wait for its next request (default "
           "60000)\n"
           "  --verify-replays   count a report only once a kelpira-verify worker has played its replay\n";
}

// The listen address stands apart from the service's settings because main uses it later, for
// Bind, while the settings go to the constructor.
struct Arguments {
    std::string listenHost = "127.0.0.1";
    int listenPort = 8080;
    ServiceSettings service;
};

// The whole text as a number above zero, else nothing. Text that is no number, or one too large
// for a long long, makes stoll throw and ends in the same empty answer.
std::optional<int64_t> Positive(const std::string& text) {
    try {
        size_t used = 0;
        long long value = std::stoll(text, &used);
        // stoll stops at the first character it can't use: "20x" gives 20 with used at 2 of 3
        // characters, and is refused here.
        if (used == text.size() && value > 0)
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Splits at the last colon, so a host may hold colons itself: "[::1]:8080" gives "[::1]", brackets
// kept, and 8080. An empty host and port 0 are refused. host and port are written only on success,
// so a refused value leaves the defaults standing.
bool SplitAddress(const std::string& text, std::string& host, int& port) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::optional<int64_t> number = Positive(text.substr(colon + 1));
    if (!number || *number > 65535)
        return false;
    host = text.substr(0, colon);
    port = static_cast<int>(*number);
    return true;
}

// Adds to the proxies of earlier --trusted-proxy options, so the option may be repeated. The parse
// here only checks the list so far, which lets an error name the option at fault; Parse builds the
// list that is used once all options are read.
bool AddTrustedProxies(const std::string& list, std::vector<std::string>& proxies, std::string& error) {
    // The bound is inclusive so that an empty last piece is seen too: "a," yields "a" and then "",
    // while "a,b" ends with at at 4, past its size of 3.
    for (size_t at = 0; at <= list.size();) {
        size_t end = std::min(list.find(',', at), list.size());
        proxies.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return TrustedProxies::Parse(proxies, error).has_value();
}

// Unlike the trusted proxies, a later list replaces an earlier one, and its kind with it: of
// --redis-cluster and --redis-sentinel the last one given holds. An empty piece, as after a
// trailing comma, fails in SplitAddress and refuses the whole list.
bool AddRedisAddresses(const std::string& list, RedisKind kind, RedisTopology& topology) {
    topology.kind = kind;
    topology.addresses.clear();
    for (size_t at = 0; at <= list.size();) {
        size_t end = std::min(list.find(',', at), list.size());
        RedisAddress address;
        if (!SplitAddress(list.substr(at, end - at), address.host, address.port))
            return false;
        topology.addresses.push_back(address);
        at = end + 1;
    }
    return true;
}

// Leaves boards as they were when the file can't be loaded, with the reason in error.
bool LoadBoards(const std::string& path, BoardCatalog& boards, std::string& error) {
    std::optional<BoardCatalog> loaded = BoardCatalog::Load(path, error);
    if (loaded)
        boards = *loaded;
    return loaded.has_value();
}

// An empty result means one of two things, told apart by error: left empty, help was asked for;
// filled, the command line was bad. main picks its exit code by this, so every failing path has to
// set error.
std::optional<Arguments> Parse(int argc, char** argv, std::string& error) {
    Arguments arguments;
    arguments.service.accessLog = "-";
    std::vector<std::string> proxies;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help")
            return std::nullopt;
        // Takes no value, so it is handled before the next argument is read as one.
        if (option == "--verify-replays") {
            arguments.service.verifyReplays = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = option + ": unknown option or missing value";
            return std::nullopt;
        }
        std::string value = argv[++i];
        // Tried for every option, though only the numeric ones look at it. A number that is
        // missing or out of range makes its branch not match, and the chain runs down to the last
        // else: "--threads 2048" is over 1024, matches nothing and is refused like an unknown
        // option.
        std::optional<int64_t> number = Positive(value);
        bool ok = true;
        if (option == "--listen")
            ok = SplitAddress(value, arguments.listenHost, arguments.listenPort);
        else if (option == "--redis")
            ok = SplitAddress(value, arguments.service.redisHost, arguments.service.redisPort);
        else if (option == "--player-rate" && number)
            arguments.service.guard.playerReportsPerMinute = *number;
        else if (option == "--address-rate" && number)
            arguments.service.guard.addressRequestsPerMinute = *number;
        else if (option == "--max-skew" && number)
            arguments.service.guard.maxClockSkewSeconds = *number;
        else if (option == "--threads" && number && *number <= 1024)
            arguments.service.http.handlerThreads = static_cast<int>(*number);
        else if (option == "--max-connections" && number && *number <= 1'000'000)
            arguments.service.http.maxConnections = static_cast<int>(*number);
        else if (option == "--request-timeout" && number)
            arguments.service.http.requestTimeout = std::chrono::milliseconds(*number);
        else if (option == "--idle-timeout" && number)
            arguments.service.http.idleTimeout = std::chrono::milliseconds(*number);
        else if (option == "--redis-cluster")
            ok = AddRedisAddresses(value, RedisKind::Cluster, arguments.service.redisTopology);
        else if (option == "--redis-sentinel")
            ok = AddRedisAddresses(value, RedisKind::Sentinel, arguments.service.redisTopology);
        else if (option == "--redis-primary")
            arguments.service.redisTopology.primaryName = value;
        else if (option == "--confirm-replicas" && number && *number <= 16)
            arguments.service.redisTopology.confirmReplicas = static_cast<int>(*number);
        else if (option == "--access-log")
            arguments.service.accessLog = value;
        else if (option == "--boards")
            ok = LoadBoards(value, arguments.service.boards, error);
        else if (option == "--trusted-proxy")
            ok = AddTrustedProxies(value, proxies, error);
        else
            ok = false;
        if (!ok) {
            // The proxy and board loaders give a reason of their own; the other checks only say no
            // and get the general words.
            error = option + " " + value + ": " + (error.empty() ? "not a valid option and value" : error);
            return std::nullopt;
        }
    }
    // A verified report's keys are not yet kept together in one slot.
    if (arguments.service.verifyReplays && arguments.service.redisTopology.kind == RedisKind::Cluster) {
        // Checked after the loop, so the two options clash in whichever order they are given.
        error = "--verify-replays does not work on a Redis Cluster yet";
        return std::nullopt;
    }
    auto trusted = TrustedProxies::Parse(proxies, error);
    if (!trusted)
        return std::nullopt;
    arguments.service.trustedProxies = *trusted;
    return arguments;
}

// Raises the descriptor limit as far as the system lets it and keeps the connection bound under
// it, with room for the Redis connections and the process's own files.
void FitConnectionsToDescriptors(HttpServerSettings& http) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // A process may raise its soft limit up to the hard one without privileges.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back because the raise may have been refused: the sum below has to rest on the limit in
    // force.
    getrlimit(RLIMIT_NOFILE, &limit);
    // With 1024 descriptors and 64 handler threads, 1024 - 64 - 64 leaves 896 connections, and the
    // default of 10000 is cut to that.
    int64_t room = static_cast<int64_t>(limit.rlim_cur) - http.handlerThreads - 64;
    if (http.maxConnections > room) {
        std::cerr << "kelpira-scores: at most " << room << " connections, as " << limit.rlim_cur
                  << " descriptors are allowed\n";
        // Many threads under a low limit can bring room to zero or below (1024 - 1024 - 64 is
        // -64), so the bound is held at 1 at least.
        http.maxConnections = static_cast<int>(std::max<int64_t>(room, 1));
    }
}

// Built from the settings alone, without asking Redis. The text goes to stdout, so the password
// must stay out of it.
std::string RedisDescription(const ServiceSettings& service) {
    const RedisTopology& topology = service.redisTopology;
    if (topology.kind == RedisKind::Single)
        return "Redis at " + service.redisHost + ":" + std::to_string(service.redisPort);
    std::string text = topology.kind == RedisKind::Cluster
                           ? "the Redis Cluster of"
                           : "the Redis primary " + topology.primaryName + " of the sentinels";
    for (const RedisAddress& address : topology.addresses)
        text += " " + address.Text();
    return text;
}

// Stops the service from a thread of its own when a stop signal arrives.
void StopOnSignal(ScoreService& service) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // sigwait needs the signals blocked, or their default action could end the process first.
    // Threads started from here on inherit the mask.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // An ordinary thread, not a signal handler, makes the call, so Stop isn't bound to what is
    // allowed inside a handler. The thread is detached and holds a reference, so the service must
    // still exist when a signal comes.
    std::thread([&service, signals] {
        int received = 0;
        sigwait(&signals, &received);
        service.Stop();
    }).detach();
}
} // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<Arguments> arguments = Parse(argc, argv, error);
    if (!arguments) {
        if (!error.empty())
            std::cerr << "kelpira-scores: " << error << "\n";
        std::cerr << Usage();
        // 0 after --help, 2 for a bad command line; failures to start further down return 1.
        return error.empty() ? 0 : 2;
    }
    // Has to come before the service is made, as its constructor is handed these settings.
    FitConnectionsToDescriptors(arguments->service.http);
    // Read from the environment because a command line argument would show in the process list.
    if (const char* password = std::getenv("KELPIRA_REDIS_PASSWORD"))
        arguments->service.redisPassword = password;
    // Declared outside the try block so that the service outlives it, while a runtime_error from
    // its constructor still becomes a message and exit code 1.
    std::unique_ptr<ScoreService> running;
    try {
        running = std::make_unique<ScoreService>(arguments->service);
    } catch (const std::runtime_error& failure) {
        std::cerr << "kelpira-scores: " << failure.what() << "\n";
        return 1;
    }
    ScoreService& service = *running;
    StopOnSignal(service);
    // Binding apart from serving lets a taken port be reported before the line below claims to be
    // serving.
    if (!service.Bind(arguments->listenHost, arguments->listenPort)) {
        std::cerr << "kelpira-scores: cannot listen on " << arguments->listenHost << ":"
                  << arguments->listenPort << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    std::cout << "kelpira-scores: serving on http://" << arguments->listenHost << ":" << arguments->listenPort
              << " over " << RedisDescription(arguments->service) << std::endl;
    // Holds the main thread until the service is stopped, which the signal thread does.
    service.Serve();
    return 0;
}
