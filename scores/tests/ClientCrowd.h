#pragma once
// Many raw TCP clients of the service, driven from one thread with epoll. Tricklers send a
// request line and then one byte of an endless header every tenth of a second; kept-alive clients
// send a whole request, read the answer, pause a while, and send the next on the same connection.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct CrowdSettings {
    int tricklers = 0;
    int keptAlive = 0;
    std::string keptAlivePath = "/v1/health";
    bool reconnectTricklers = true; // a trickler the service closed comes back at once
};

struct CrowdFigures {
    int tricklersClosed = 0;   // by the service
    int tricklersOpen = 0;     // not closed by the service when the crowd stopped
    double longestTrickle = 0; // seconds from connecting to being closed, the longest
    int answers = 0;           // to the kept-alive clients, 200 each
    int fewestAnswers = 0;     // to one kept-alive client
    int keptAliveFailures = 0; // answers that were not 200, and kept-alive connections the service closed
};

class ClientCrowd {
  public:
    ClientCrowd(int port, CrowdSettings settings);
    ~ClientCrowd();
    ClientCrowd(const ClientCrowd&) = delete;
    ClientCrowd& operator=(const ClientCrowd&) = delete;

    // Once every client has connected and each kept-alive one has had its first answer.
    bool WaitUntilUnderWay(std::chrono::milliseconds limit);
    CrowdFigures Stop();

  private:
    struct Client;
    void Run();
    void Connect(Client& client);
    void OnReadable(Client& client);
    void Send(Client& client, std::chrono::steady_clock::time_point now);
    void MarkUnderWay(Client& client);

    int port;
    CrowdSettings settings;
    int epoll;
    std::vector<std::unique_ptr<Client>> clients;
    CrowdFigures figures;
    std::atomic<bool> stopping{false};
    std::atomic<int> underWay{0};
    std::thread thread;
};

// One GET /v1/health on a fresh connection: its status (0 for none) and how long it took.
struct Probe {
    int status = 0;
    double milliseconds = 0;
};
Probe ProbeHealth(int port);

// As many descriptors as the system lets this process have.
void RaiseDescriptorLimit();
