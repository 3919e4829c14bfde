// kelpira-verify: plays the replays of reported scores again and counts those that reach their
// score. Any number run side by side, on any machines that reach the Redis. Runs until SIGINT or
// SIGTERM (a job in play is finished first).
#include "ReplayVerifier.h"
#include "ScoreBoards.h"
#include "ScoreService.h"
#include "VerificationQueue.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
// Set by the signal handlers and read by the loop in Work. A handler may touch little else than a
// lock-free atomic.
std::atomic<bool> stopping = false;

const char* Usage() {
    return "usage: kelpira-verify [--redis HOST:PORT] [--name NAME] [--claim-after MS] [--boards FILE]\n"
           "                      [--page-player FILE]\n"
           "  --redis        the Redis primary (default 127.0.0.1:6379)\n"
           "  --name         this verifier's name in the consumer group (default host and process id)\n"
           "  --claim-after  how long a job may wait on a verifier that took it before another takes\n"
           "                 it over (default 30000)\n"
           "  --boards       the boards the service defines (as kelpira-scores --boards)\n"
           "  --page-player  the page's build for Node (build/web-cmake/node/kelpira-node.js), which\n"
           "                 plays the page's replays; without it they are refused\n";
}

// The name stays empty until main fills in a default. The boards start as those the service itself
// defaults to, so both agree when neither is given a file.
struct Arguments {
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    std::string name;
    std::chrono::milliseconds claimAfter{30000};
    BoardCatalog boards = ServiceSettings{}.boards;
    std::string pagePlayer;
};

// Reads the options as pairs of name and value. False makes main print the usage and exit with
// status 2, whether the option is unknown, its value is bad or a number could not be parsed.
bool Parse(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        try {
            if (option == "--redis") {
                // Split at the last colon: "redis:6380" gives the host "redis" and port 6380. A
                // missing colon or an empty host is refused here, and an empty port makes stoi
                // throw, which the catch below turns into false.
                size_t colon = value.rfind(':');
                if (colon == std::string::npos || colon == 0)
                    return false;
                arguments.redisHost = value.substr(0, colon);
                arguments.redisPort = std::stoi(value.substr(colon + 1));
            } else if (option == "--name" && !value.empty()) {
                // An empty name fails the condition above, matches no other option and is refused
                // by the last branch.
                arguments.name = value;
            } else if (option == "--boards") {
                std::string error;
                std::optional<BoardCatalog> catalog = BoardCatalog::Load(value, error);
                if (!catalog) {
                    std::fprintf(stderr, "kelpira-verify: %s\n", error.c_str());
                    return false;
                }
                arguments.boards = *catalog;
            } else if (option == "--page-player") {
                if (access(value.c_str(), R_OK) != 0) {
                    std::fprintf(stderr, "kelpira-verify: --page-player: cannot read %s\n", value.c_str());
                    return false;
                }
                arguments.pagePlayer = value;
            } else if (option == "--claim-after") {
                arguments.claimAfter = std::chrono::milliseconds(std::stoll(value));
            } else {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    // The program's name plus whole pairs make an odd count. With one pair and a lone option argc
    // is 4: the loop reads the pair, stops before the option without a value, and this returns
    // false.
    return argc % 2 == 1;
}

// Verifiers on one machine differ by process id and those on different machines by host name, so
// workers side by side get different names in the group.
std::string DefaultName() {
    char host[256] = "verifier";
    // One byte is held back, so even a host name that fills the buffer stays ended by the zero
    // from the initializer.
    gethostname(host, sizeof host - 1);
    return std::string(host) + "-" + std::to_string(getpid());
}

// Takes one job at a time, plays it, and counts or refuses it. The stop flag is read only between
// jobs, so a signal never cuts a job short.
void Work(const Arguments& arguments) {
    // The same AUTH password as the service's, from the same variable.
    const char* password = std::getenv("KELPIRA_REDIS_PASSWORD");
    RedisPool redis(arguments.redisHost, arguments.redisPort, password ? password : "",
                    std::chrono::seconds(5));
    ScoreBoards boards(redis, SystemSeconds);
    VerificationQueue queue(redis);
    ReplayVerifier verifier(arguments.pagePlayer);
    bool connected = false;
    while (!stopping) {
        try {
            // False at the start and after each Redis error, so the group is made again in case
            // Redis came back without it.
            if (!connected) {
                queue.EnsureGroup();
                connected = true;
            }
            std::optional<VerificationJob> job =
                queue.Next(arguments.name, arguments.claimAfter, std::chrono::milliseconds(1000));
            if (!job)
                continue;
            // The report already has its verdict, so the job is removed without playing it and
            // cannot be counted a second time.
            if (job->state != ReportState::Pending) {
                queue.Drop(*job);
                continue;
            }
            // A board unknown to this verifier's catalog gives a refusal with a reason, and the
            // replay is not played. For a known board the resolved day goes to the verifier along
            // with the score.
            NamedBoard board = arguments.boards.Resolve(job->board);
            Verdict verdict = board.board ? verifier.Verify(job->replay, job->score, board.day)
                                          : Verdict{false, "no board " + job->board + " here"};
            if (verdict.counted) {
                queue.Count(*job, board, boards);
                continue;
            }
            queue.Refuse(*job, verdict.reason);
            std::printf("kelpira-verify: refused %s: %s\n", job->key.c_str(), verdict.reason.c_str());
            // Output to a file or pipe is buffered, so without this a refusal could stay unseen
            // long after it happened.
            std::fflush(stdout);
        } catch (const RedisError& error) {
            std::fprintf(stderr, "kelpira-verify: %s; trying again\n", error.what());
            connected = false;
            // The pause keeps an unreachable Redis from turning the loop into a stream of failing
            // calls.
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
}
} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!Parse(argc, argv, arguments)) {
        std::fputs(Usage(), stderr);
        return 2;
    }
    if (arguments.name.empty())
        arguments.name = DefaultName();
    // The handlers only set the flag. They are installed before the work begins, so a signal
    // during it ends the loop and the process exits with 0.
    std::signal(SIGINT, [](int) { stopping = true; });
    std::signal(SIGTERM, [](int) { stopping = true; });
    Work(arguments);
    return 0;
}
