/*
 * Answers HTTP requests on a loopback port with bytes chosen by a test. One thread accepts, and
 * each connection gets a thread of its own that reads one request, asks the responder, sends the
 * reply and closes. The mutex guards the responder and the recorded requests, which those threads
 * share with the test; stopping ends the waits so that the destructor can join them.
 */
#include "FakeServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The request's bytes: the headers, then as many as Content-Length says.
std::string ReadRequest(int connection, const std::atomic<bool>& stopping) {
    std::string request;
    char buffer[4096];
    while (!stopping) {
        size_t end = request.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t at = request.find("Content-Length: ");
            size_t length = at == std::string::npos || at > end ? 0 : std::stoul(request.substr(at + 16));
            if (request.size() >= end + 4 + length)
                return request;
        }
        // Waiting in slices of 50 ms lets a silent peer delay the look at stopping by no more than
        // that.
        pollfd wait{connection, POLLIN, 0};
        if (poll(&wait, 1, 50) <= 0)
            continue;
        ssize_t read = recv(connection, buffer, sizeof buffer, 0);
        if (read <= 0)
            return {};
        request.append(buffer, static_cast<size_t>(read));
    }
    return {};
}
} // namespace

FakeServer::FakeServer(Responder given) : respond(std::move(given)) {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    // sin_port is left 0, so the system picks a free port, which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0)
        throw std::runtime_error("the fake server cannot listen");
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    accepting = std::thread([this] { Accept(); });
}

FakeServer::~FakeServer() {
    stopping = true;
    // Joined first, as that thread adds to connections; the vector can be walked once it has
    // ended.
    accepting.join();
    for (std::thread& connection : connections)
        connection.join();
    close(listener);
}

void FakeServer::Respond(Responder given) {
    std::lock_guard lock(mutex);
    respond = std::move(given);
}

std::vector<std::string> FakeServer::Requests() {
    std::lock_guard lock(mutex);
    return requests;
}

FakeAnswer FakeServer::Http(int status, const std::string& type, const std::string& body) {
    return {"HTTP/1.1 " + std::to_string(status) + " Whatever\r\nContent-Type: " + type +
            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body};
}

void FakeServer::Accept() {
    while (!Stopping()) {
        pollfd wait{listener, POLLIN, 0};
        if (poll(&wait, 1, 50) <= 0)
            continue;
        int connection = accept(listener, nullptr, nullptr);
        if (connection >= 0)
            connections.emplace_back([this, connection] { Serve(connection); });
    }
}

// One request, its answer, then the connection closes.
void FakeServer::Serve(int connection) {
    std::string request = ReadRequest(connection, stopping);
    FakeAnswer reply;
    {
        // The responder runs under the lock, so its calls do not overlap, and it must not itself
        // call Respond or Requests, which would lock the mutex again.
        std::lock_guard lock(mutex);
        if (!request.empty()) {
            requests.push_back(request);
            reply = respond(request);
        }
    }
    if (!request.empty()) {
        size_t step = reply.pause.count() > 0 ? 1 : reply.bytes.size();
        for (size_t at = 0; at < reply.bytes.size() && !Stopping(); at += step) {
            if (send(connection, reply.bytes.data() + at, std::min(step, reply.bytes.size() - at),
                     MSG_NOSIGNAL) < 0)
                break;
            // A pause of 2 s is slept as 200 slices of 10 ms, so a reply that would take minutes
            // still ends soon after stopping is set.
            for (auto waited = std::chrono::milliseconds(0); waited < reply.pause && !Stopping();
                 waited += std::chrono::milliseconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    close(connection);
}
