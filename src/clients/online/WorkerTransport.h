#pragma once
// The game's way to the score service: its own HTTP/1.1 client (TLS for https://) on a network
// worker thread, one request after another over a kept-alive connection. Dropping it ends the
// request under way at once; requests not yet begun are dropped with it.
#include "clients/online/HttpClient.h"
#include "clients/online/NetworkWorker.h"
#include "clients/online/OnlineGameServices.h"
#include "clients/online/ScoresTransport.h"

class WorkerTransport : public ScoresTransport {
  public:
    WorkerTransport(ServiceAddress address, std::chrono::milliseconds requestTime);
    ~WorkerTransport() override;

    void Send(ScoresRequest request, Answered answered) override;
    void Deliver() override { worker.Deliver(); }
    bool IsIdle() override { return worker.IsIdle(); }

  private:
    HttpClient http;      // the worker's alone
    NetworkWorker worker; // last: it stops before the client goes
};

// The client of the service at url (one that ServiceAddress::Parse takes), over a WorkerTransport.
std::shared_ptr<OnlineGameServices>
MakeOnlineGameServices(World& world, std::string url, std::string environmentName,
                       OnlineGameServices::SecondsClock now = {},
                       std::chrono::milliseconds requestTime = ScoresHttp::RequestTime);
