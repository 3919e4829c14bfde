/*
 * Sends a request as text and reads its answer, keeping the connection for the next request when
 * the answer allows it. Send fixes the deadline and calls Exchange, which reuses or opens the
 * connection, feeds what it receives to an HttpAnswerReader and drops the connection unless the
 * reader says it can be kept.
 */
#include "clients/online/HttpClient.h"

#include "clients/online/HttpConnection.h"

HttpClient::HttpClient(ServiceAddress address, std::chrono::milliseconds requestTime)
    : address(std::move(address)), requestTime(requestTime) {}

HttpClient::~HttpClient() = default;

std::string HttpClient::RequestText(const std::string& method, const std::string& path,
                                    const Headers& headers, const std::string& body) const {
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: " + address.Authority() +
                       "\r\nUser-Agent: kelpira/" KELPIRA_VERSION "\r\nAccept: application/json\r\n";
    for (const auto& [name, value] : headers)
        text += name + ": " + value + "\r\n";
    // A POST or PUT without a body still states a length of 0, so that the peer does not wait for
    // one.
    if (!body.empty() || method == "POST" || method == "PUT")
        text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

HttpOutcome HttpClient::Send(const std::string& method, const std::string& path, const Headers& headers,
                             const std::string& body) {
    NetworkDeadline deadline = std::chrono::steady_clock::now() + requestTime;
    std::string request = RequestText(method, path, headers, body);
    bool retry = false;
    HttpOutcome outcome = Exchange(request, deadline, retry);
    // Both tries share one deadline. The failed try dropped the connection, so the second opens a
    // new one and cannot ask for a third.
    return retry ? Exchange(request, deadline, retry) : outcome;
}

HttpOutcome HttpClient::Exchange(const std::string& request, NetworkDeadline deadline, bool& retry) {
    if (cancel.IsRaised())
        return {std::nullopt, WaitFailure(WaitOutcome::Cancelled, "the request")};
    bool kept = connection && connection->IsIdle();
    if (!kept) {
        std::string error;
        connection = HttpConnection::Open(address, deadline, cancel, error);
        if (!connection)
            return {std::nullopt, error};
    }
    // Separate from the text given to Open, which may hold the failure of one address although a
    // later one connected; here it would hide the reader's reason.
    std::string error;
    HttpAnswerReader reader;
    bool anything = false;
    if (connection->SendAll(request, deadline, error)) {
        while (reader.Current() == HttpAnswerReader::State::Reading) {
            std::optional<std::string> bytes = connection->Receive(deadline, error);
            if (!bytes)
                break;
            anything = anything || !bytes->empty();
            if (bytes->empty())
                reader.End();
            else
                reader.Feed(*bytes);
        }
    }
    bool done = reader.Current() == HttpAnswerReader::State::Done;
    if (!done || !reader.KeepsConnection())
        connection.reset();
    if (done)
        return {reader.Answer(), {}};
    // A kept connection that the peer had closed, unseen, before this request reached it.
    retry = kept && !anything && !cancel.IsRaised() && std::chrono::steady_clock::now() < deadline;
    return {std::nullopt, error.empty() ? reader.Error() : error};
}
