#pragma once
// A server on a free loopback port that answers every request with the bytes a test gives,
// optionally one byte at a time with a pause between them: what stands between the game and the
// score service when something goes wrong (a proxy's pages, a portal, a trickling peer).
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FakeAnswer {
    std::string bytes;
    std::chrono::milliseconds pause{0}; // between bytes
};

class FakeServer {
  public:
    // The answer to a request, given the request's whole text.
    using Responder = std::function<FakeAnswer(const std::string& request)>;

    explicit FakeServer(Responder respond);
    ~FakeServer();

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    // Every later request is answered by this.
    void Respond(Responder respond);
    // The requests received so far, whole.
    std::vector<std::string> Requests();

    // An answer with a status line, a content type and a body framed by its length.
    static FakeAnswer Http(int status, const std::string& type, const std::string& body);

  private:
    void Accept();
    void Serve(int connection);
    bool Stopping() const { return stopping.load(); }

    int listener;
    int port;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    Responder respond;
    std::vector<std::string> requests;
    std::vector<std::thread> connections;
    std::thread accepting;
};
