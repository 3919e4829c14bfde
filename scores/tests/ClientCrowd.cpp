/*
 * Plays a crowd of HTTP clients against a service on the loopback address from one background
 * thread, and counts what becomes of them. The constructor lays out the clients and starts the
 * thread; each turn of Run handles the sockets epoll reports, then connects or sends for the
 * clients whose time has come. OnReadable counts a closed connection and may open it again. The
 * figures belong to that thread until Stop joins it; while it runs, only the atomic underWay and
 * stopping pass between threads. ProbeHealth stands apart and times one blocking request.
 */
#include "ClientCrowd.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <random>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr auto TrickleInterval = 100ms;
// Kept in the clock's own ticks because the constructor divides it as an integer: in whole
// seconds, 1 * 3 / 4 would give 0 and the tricklers would arrive together.
constexpr auto TricklersArrival = std::chrono::duration_cast<Clock::duration>(1s);

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The status of the whole answer at the front of the bytes, and its length; 0 while incomplete.
size_t WholeAnswer(const std::string& bytes, int& status) {
    size_t headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return 0;
    size_t length = 0;
    size_t field = bytes.find("Content-Length: ");
    // A match after the head belongs to the body. Without the field, the answer ends with its
    // head.
    if (field != std::string::npos && field < headEnd)
        length = std::strtoul(bytes.c_str() + field + 16, nullptr, 10);
    if (bytes.size() < headEnd + 4 + length)
        return 0;
    // The code follows the nine characters of "HTTP/1.1 ". For "HTTP/1.1 200 OK", "Content-Length:
    // 2" and the body "ok", the head ends at 34, so the status is 200 and the length 34 + 4 + 2 =
    // 40.
    status = bytes.size() > 12 ? std::atoi(bytes.c_str() + 9) : 0;
    return headEnd + 4 + length;
}
} // namespace

struct ClientCrowd::Client {
    bool trickler = false;
    int fd = -1;
    Clock::time_point connectAt; // first, while fd is -1
    Clock::time_point connectedAt;
    Clock::time_point nextSend;
    bool headStarted = false;
    bool awaitingAnswer = false;
    bool underWay = false; // sent its first byte or had its first answer, or was closed before that
    int answers = 0;
    std::string received;
};

ClientCrowd::ClientCrowd(int port, CrowdSettings settings)
    : port(port), settings(std::move(settings)), epoll(epoll_create1(0)) {
    // Tricklers come over a second, so that their deadlines fall apart as an attack's would.
    auto now = Clock::now();
    for (int i = 0; i < this->settings.tricklers + this->settings.keptAlive; ++i) {
        clients.push_back(std::make_unique<Client>());
        clients.back()->trickler = i < this->settings.tricklers;
        // Of 4 tricklers, the third (i = 2) connects 500 ms after the start. The division is
        // reached only when i is below the number of tricklers, so it is not by zero.
        clients.back()->connectAt =
            now + (clients.back()->trickler ? TricklersArrival * i / this->settings.tricklers
                                            : Clock::duration::zero());
    }
    // Started last, since Run walks clients without a lock.
    thread = std::thread([this] { Run(); });
}

ClientCrowd::~ClientCrowd() {
    Stop();
    close(epoll);
}

void ClientCrowd::Connect(Client& client) {
    client.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address = Loopback(port);
    connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    client.connectedAt = client.nextSend = Clock::now();
    // A reconnected client starts afresh: a trickler sends its request line again, and half an
    // answer from the old connection cannot run into the new one. Its answers and underWay carry
    // over.
    client.headStarted = client.awaitingAnswer = false;
    client.received.clear();
    // epoll hands this pointer back to Run, so a Client must keep its address; the unique_ptr sees
    // to that.
    epoll_event event{EPOLLIN | EPOLLRDHUP, {.ptr = &client}};
    epoll_ctl(epoll, EPOLL_CTL_ADD, client.fd, &event);
}

bool ClientCrowd::WaitUntilUnderWay(std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    while (underWay < settings.tricklers + settings.keptAlive && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    return underWay >= settings.tricklers + settings.keptAlive;
}

CrowdFigures ClientCrowd::Stop() {
    if (!thread.joinable())
        return figures;
    stopping = true;
    thread.join();
    figures.fewestAnswers = settings.keptAlive ? INT32_MAX : 0;
    for (auto& client : clients) {
        if (client->fd < 0)
            continue;
        char byte;
        // A peeked 0 is an end of stream that Run had not come to; -1, as when there is nothing to
        // read, counts as open.
        bool closedByService = recv(client->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
        if (client->trickler)
            closedByService ? ++figures.tricklersClosed : ++figures.tricklersOpen;
        else
            figures.fewestAnswers = std::min(figures.fewestAnswers, client->answers);
        close(client->fd);
        client->fd = -1;
    }
    return figures;
}

void ClientCrowd::Run() {
    std::vector<epoll_event> events(512);
    while (!stopping) {
        int count = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 5);
        for (int i = 0; i < count; ++i)
            OnReadable(*static_cast<Client*>(events[i].data.ptr));
        auto now = Clock::now();
        // A trickler that was closed and is not to reconnect has fd -1 but is under way, so it is
        // not connected again here.
        for (auto& client : clients)
            if (client->fd < 0 && !client->underWay && client->connectAt <= now)
                Connect(*client);
            else if (client->fd >= 0 && !client->awaitingAnswer && client->nextSend <= now)
                Send(*client, now);
    }
}

void ClientCrowd::Send(Client& client, Clock::time_point now) {
    static thread_local std::mt19937 random(7);
    std::string bytes;
    if (client.trickler)
        bytes = client.headStarted ? "a" : "GET /v1/health HTTP/1.1\r\nHost: crowd\r\nX-Slow: ";
    else
        bytes = "GET " + settings.keptAlivePath + " HTTP/1.1\r\nHost: crowd\r\n\r\n";
    ssize_t sent = send(client.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EAGAIN)
        return; // still connecting: the next turn
    if (sent < 0)
        return OnReadable(client); // it sees the end
    if (client.trickler) {
        MarkUnderWay(client);
        client.headStarted = true;
        client.nextSend = now + TrickleInterval;
    } else {
        client.awaitingAnswer = true;
        // The pause of 200 to 799 ms runs from the sending, so an answer slower than that is
        // followed by the next request without a further pause.
        client.nextSend = now + std::chrono::milliseconds(200 + random() % 600);
    }
}

void ClientCrowd::MarkUnderWay(Client& client) {
    if (!std::exchange(client.underWay, true))
        ++underWay;
}

void ClientCrowd::OnReadable(Client& client) {
    char chunk[4096];
    ssize_t got;
    while ((got = recv(client.fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
        client.received.append(chunk, static_cast<size_t>(got));
    int status = 0;
    // Answers are taken before the closing is looked at below, so one that arrived together with
    // the end of the connection still counts.
    while (!client.trickler && client.awaitingAnswer) {
        size_t length = WholeAnswer(client.received, status);
        if (length == 0)
            break;
        client.received.erase(0, length);
        client.awaitingAnswer = false;
        if (status != 200) {
            ++figures.keptAliveFailures;
        } else if (++client.answers == 1) {
            MarkUnderWay(client);
        }
        ++figures.answers;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    // The service closed it.
    epoll_ctl(epoll, EPOLL_CTL_DEL, client.fd, nullptr);
    close(client.fd);
    client.fd = -1;
    if (client.trickler) {
        MarkUnderWay(client);
        ++figures.tricklersClosed;
        // Taken before Connect, which overwrites connectedAt.
        figures.longestTrickle = std::max(
            figures.longestTrickle, std::chrono::duration<double>(Clock::now() - client.connectedAt).count());
        if (settings.reconnectTricklers)
            Connect(client);
    } else {
        ++figures.keptAliveFailures;
        Connect(client);
    }
}

Probe ProbeHealth(int port) {
    auto start = Clock::now();
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Bounds each wait for bytes to 2 s, not the whole probe. The loop below reads until the
    // service closes, which the Connection header asks for.
    timeval limit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address = Loopback(port);
    Probe probe;
    std::string received;
    constexpr std::string_view Request =
        "GET /v1/health HTTP/1.1\r\nHost: probe\r\nConnection: close\r\n\r\n";
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, Request.data(), Request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Request.size())) {
        char chunk[4096];
        ssize_t got;
        while ((got = recv(fd, chunk, sizeof chunk, 0)) > 0)
            received.append(chunk, static_cast<size_t>(got));
        WholeAnswer(received, probe.status);
    }
    close(fd);
    probe.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return probe;
}

void RaiseDescriptorLimit() {
    // Raises the soft limit to the hard one, which a process may do without privileges.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}
