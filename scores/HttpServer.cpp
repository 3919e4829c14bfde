#include "HttpServer.h"

#include "HandlerPool.h"
#include "HttpRequestReader.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int MaxEvents = 256;
constexpr int LoopWaitMilliseconds = 20; // how late a deadline can be noticed
constexpr size_t ReadChunk = 16384;
// Accepted at one wake: the loop reads what those sent before it accepts more, so that a burst of
// new connections at the bound does not push out one whose request is already on its way.
constexpr int AcceptBatch = 32;

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return status < 500 ? "Client Error" : "Server Error";
    }
}

// The whole answer in one buffer, so that it leaves in one write.
std::string Serialized(const HttpResponse& response, bool keepAlive) {
    std::string bytes = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                        "\r\nContent-Type: " + response.contentType +
                        "\r\nContent-Length: " + std::to_string(response.body.size()) +
                        (keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
    return bytes + response.body;
}

std::string AddressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}
} // namespace

struct HttpServer::Connection {
    Connection(int fd, std::string peer, const HttpServerSettings& settings)
        : fd(fd), peer(std::move(peer)), reader(settings.maxHeadBytes, settings.maxBodyBytes) {}

    int fd;
    std::string peer;
    std::string input;
    std::string output;
    size_t sent = 0;
    bool closeWhenSent = false;
    bool peerClosed = false; // it sent all it will send
    HttpRequestReader reader;
    Clock::time_point deadline;
    Queue* queue = nullptr;
    Queue::iterator place;
};

HttpServer::HttpServer(HttpServerSettings settings, Handler handler, Urgency isUrgent)
    : settings(settings), handler(std::move(handler)), isUrgent(std::move(isUrgent)),
      epoll(epoll_create1(EPOLL_CLOEXEC)), wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      spareDescriptor(open("/dev/null", O_RDONLY | O_CLOEXEC)) {
    epoll_event event{EPOLLIN, {.ptr = &wake}};
    epoll_ctl(epoll, EPOLL_CTL_ADD, wake, &event);
}

HttpServer::~HttpServer() {
    for (int fd : {listener, epoll, wake, spareDescriptor})
        if (fd >= 0)
            close(fd);
}

bool HttpServer::Bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        errno = EADDRNOTAVAIL;
        return false;
    }
    listener = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    bool listening = listener >= 0 && bind(listener, found->ai_addr, found->ai_addrlen) == 0 &&
                     listen(listener, ListenBacklog) == 0;
    freeaddrinfo(found);
    if (!listening)
        return false;
    epoll_event event{EPOLLIN, {.ptr = &listener}};
    return epoll_ctl(epoll, EPOLL_CTL_ADD, listener, &event) == 0;
}

void HttpServer::Serve() {
    pool = std::make_unique<HandlerPool>(settings.handlerThreads);
    pthread_setname_np(pthread_self(), "scores-loop");
    running = true;
    epoll_event events[MaxEvents];
    while (!stopping) {
        int count = epoll_wait(epoll, events, MaxEvents, LoopWaitMilliseconds);
        for (int i = 0; i < count; ++i) {
            void* tag = events[i].data.ptr;
            if (tag == &listener)
                Accept();
            else if (tag == &wake)
                TakeAnswers();
            else
                OnEvents(*static_cast<Connection*>(tag), events[i].events);
        }
        CloseExpired();
        closed.clear();
    }
    pool.reset(); // the handlers finish what they hold; those answers are not sent
    for (auto& [connection, owner] : connections)
        close(connection->fd);
    connections.clear();
    idle.clear();
    reading.clear();
    writing.clear();
    answers.clear();
    counts.open = 0;
    running = false;
}

void HttpServer::Stop() {
    stopping = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wake, &one, sizeof one);
}

void HttpServer::Accept() {
    for (int batch = 0; batch < AcceptBatch; ++batch) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        int fd =
            accept4(listener, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd < 0 && (errno == EMFILE || errno == ENFILE) && spareDescriptor >= 0) {
            // Out of descriptors: take the waiting connection off the backlog and close it, or
            // the listener would wake this loop for ever.
            close(spareDescriptor);
            int waiting = accept(listener, nullptr, nullptr);
            if (waiting >= 0)
                close(waiting);
            spareDescriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
            ++counts.refused;
            continue;
        }
        if (fd < 0)
            return;
        if (static_cast<int>(connections.size()) >= settings.maxConnections && !MakeRoom()) {
            close(fd);
            ++counts.refused;
            continue;
        }
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); // an answer never waits for an ACK
        auto owner = std::make_unique<Connection>(fd, AddressText(address), settings);
        Connection& connection = *owner;
        connections.emplace(&connection, std::move(owner));
        ++counts.accepted;
        counts.open = static_cast<int64_t>(connections.size());
        MoveTo(connection, &reading, settings.requestTimeout);
        epoll_event event{EPOLLRDHUP | EPOLLONESHOT, {.ptr = &connection}};
        epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
        OnEvents(connection, EPOLLIN); // its request is often there already
    }
}

bool HttpServer::MakeRoom() {
    for (Queue* queue : {&idle, &reading})
        if (!queue->empty()) {
            Close(*queue->front());
            ++counts.evicted;
            return true;
        }
    return false;
}

void HttpServer::OnEvents(Connection& connection, uint32_t events) {
    // Closed earlier in this round of events, or a handler has its request (a hang-up then shows
    // when its answer is sent).
    if (connection.fd < 0 || !connection.queue)
        return;
    if (connection.queue == &writing) {
        if (events & (EPOLLERR | EPOLLHUP))
            Close(connection);
        else
            Flush(connection);
        return;
    }
    if (!Receive(connection))
        return Close(connection);
    Advance(connection);
}

// False when the connection failed, or ended with nothing left to answer.
bool HttpServer::Receive(Connection& connection) {
    char chunk[ReadChunk];
    // No more than one request's worth at a time: a client cannot make the buffer grow.
    while (connection.input.size() <= settings.maxHeadBytes + settings.maxBodyBytes) {
        ssize_t got = recv(connection.fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            connection.input.append(chunk, static_cast<size_t>(got));
            // Less than asked for: nothing more has come, and asking again costs a call a request.
            if (static_cast<size_t>(got) < sizeof chunk)
                return true;
        } else if (got == 0) {
            connection.peerClosed = true;
            return !connection.input.empty();
        } else if (errno != EINTR) {
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
    }
    return true;
}

void HttpServer::Advance(Connection& connection) {
    if (connection.input.empty()) {
        if (connection.peerClosed)
            return Close(connection);
        if (connection.queue != &reading) // a new connection is reading its first request
            MoveTo(connection, &idle, settings.idleTimeout);
        return Arm(connection, EPOLLIN);
    }
    if (connection.queue != &reading) // the first byte of a request starts its deadline
        MoveTo(connection, &reading, settings.requestTimeout);
    switch (connection.reader.Read(connection.input)) {
    case HttpRequestReader::Progress::Ready:
        return Dispatch(connection);
    case HttpRequestReader::Progress::Refused:
        return StartWriting(
            connection,
            Serialized({connection.reader.RefusalStatus(), R"({"error":"malformed request"})"}, false), true);
    case HttpRequestReader::Progress::NeedMore:
        if (connection.peerClosed)
            return Close(connection);
        if (connection.reader.ShouldSendContinue()) {
            constexpr std::string_view Continue = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] ssize_t sent =
                send(connection.fd, Continue.data(), Continue.size(), MSG_NOSIGNAL);
        }
        return Arm(connection, EPOLLIN);
    }
}

void HttpServer::Dispatch(Connection& connection) {
    MoveTo(connection, nullptr, {});
    HttpRequest request = connection.reader.TakeRequest();
    request.peer = connection.peer;
    bool keepAlive = connection.reader.KeepAlive() && !connection.peerClosed;
    bool urgent = isUrgent(request);
    pool->Run(
        [this, &connection, request = std::move(request), keepAlive] {
            HttpResponse response;
            try {
                response = handler(request);
            } catch (const std::exception&) {
                response = {500, R"({"error":"internal error"})"};
            }
            std::string bytes = Serialized(response, keepAlive);
            // Sent from here while the loop leaves the connection alone: the client has its
            // answer without waiting for the loop to wake; the loop sends what did not fit.
            ssize_t sent = send(connection.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0)
                bytes.erase(0, static_cast<size_t>(sent));
            Answered({&connection, std::move(bytes), !keepAlive});
        },
        urgent);
}

// On a handler thread: the loop sends it.
void HttpServer::Answered(Answer answer) {
    {
        std::lock_guard lock(answersMutex);
        answers.push_back(std::move(answer));
        // The loop takes them all at once: only the first since it last did wakes it.
        if (answers.size() > 1)
            return;
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wake, &one, sizeof one);
}

void HttpServer::TakeAnswers() {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t got = read(wake, &count, sizeof count);
    std::vector<Answer> taken;
    {
        std::lock_guard lock(answersMutex);
        taken.swap(answers);
    }
    for (Answer& answer : taken)
        StartWriting(*answer.connection, std::move(answer.bytes), answer.close);
}

void HttpServer::StartWriting(Connection& connection, std::string bytes, bool close) {
    connection.output = std::move(bytes);
    connection.sent = 0;
    connection.closeWhenSent = close;
    MoveTo(connection, &writing, settings.requestTimeout);
    Flush(connection);
}

void HttpServer::Flush(Connection& connection) {
    while (connection.sent < connection.output.size()) {
        ssize_t sent = send(connection.fd, connection.output.data() + connection.sent,
                            connection.output.size() - connection.sent, MSG_NOSIGNAL);
        if (sent > 0)
            connection.sent += static_cast<size_t>(sent);
        else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Arm(connection, EPOLLOUT);
        else if (!(sent < 0 && errno == EINTR))
            return Close(connection);
    }
    connection.output.clear();
    if (connection.closeWhenSent)
        return Close(connection);
    Advance(connection); // a request sent behind this one may be waiting already
}

void HttpServer::Arm(Connection& connection, uint32_t events) {
    epoll_event event{events | EPOLLRDHUP | EPOLLONESHOT, {.ptr = &connection}};
    epoll_ctl(epoll, EPOLL_CTL_MOD, connection.fd, &event);
}

// Each queue takes one timeout, so appending keeps it in deadline order.
void HttpServer::MoveTo(Connection& connection, Queue* queue, std::chrono::milliseconds timeout) {
    if (connection.queue)
        connection.queue->erase(connection.place);
    connection.queue = queue;
    if (!queue)
        return;
    connection.deadline = Clock::now() + timeout;
    connection.place = queue->insert(queue->end(), &connection);
}

void HttpServer::Close(Connection& connection) {
    MoveTo(connection, nullptr, {});
    epoll_ctl(epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
    close(std::exchange(connection.fd, -1));
    auto found = connections.find(&connection);
    closed.push_back(std::move(found->second));
    connections.erase(found);
    counts.open = static_cast<int64_t>(connections.size());
}

void HttpServer::CloseExpired() {
    auto now = Clock::now();
    for (Queue* queue : {&idle, &reading, &writing})
        while (!queue->empty() && queue->front()->deadline <= now) {
            if (queue != &idle)
                ++counts.timedOut;
            Close(*queue->front());
        }
}
