/*
 * Sends HTTP requests through the browser's fetch, one at a time for each transport, and keeps the
 * outcomes until the caller asks for them. Send queues a request, StartNext hands it to the page's
 * script under a fresh id, and the script calls one of the two exported C functions when it ends.
 * Those pass the result to Ended, which finds the transport by id, stores the outcome and starts
 * the next request. The callbacks given to Send run only inside Deliver.
 */
#include "clients/online/FetchTransport.h"

#include "clients/online/HttpAnswerReader.h"
#include "clients/online/ServiceAddress.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <emscripten.h>
#include <map>

namespace {
// The transports with a request under way, by the request's id.
std::map<int, FetchTransport*> transports;
// Shared by all transports and counted upwards, so a late call for an old request cannot be taken
// for a newer one.
int lastId = 0;

// clang-format off
// (JavaScript: the formatter would take it for C++.)

// Fetches path from the page's origin; headers are "name\nvalue\n" pairs. Calls back once,
// kelpira_fetch_answered(id, status, mediaType, body, length) with the whole answer, or
// kelpira_fetch_failed(id, reason), aborted or not: the C++ side frees the texts. Cookies stay
// out of it, a redirect is not followed, and the body is read only up to maxBody bytes.
EM_JS(void, StartFetch, (int id, const char* method, const char* path, const char* headerLines,
                         const char* body, int limitMs, int maxBody), {
    const requests = Module.kelpiraFetches || (Module.kelpiraFetches = {});
    const controller = new AbortController();
    requests[id] = controller;
    const text = function(value) {
        const size = lengthBytesUTF8(value) + 1;
        const copy = _malloc(size);
        stringToUTF8(value, copy, size);
        return copy;
    };
    let ended = false;
    const end = function(call) {
        // The first ending wins. An abort after an ending still makes the pending promise reject,
        // and that second report is dropped here.
        if (ended)
            return;
        ended = true;
        delete requests[id];
        clearTimeout(timer);
        call();
    };
    const failed = function(reason) {
        end(function() { _kelpira_fetch_failed(id, text(reason)); });
    };
    let timedOut = false;
    const timer = setTimeout(function() { timedOut = true; controller.abort(); }, limitMs);
    const lines = UTF8ToString(headerLines).split("\n");
    const headers = new Headers();
    for (let i = 0; i + 1 < lines.length; i += 2)
        headers.append(lines[i], lines[i + 1]);
    const sent = UTF8ToString(body);
    const options = { method: UTF8ToString(method), headers: headers, signal: controller.signal,
                      credentials: "omit", redirect: "manual", cache: "no-store" };
    if (sent.length)
        options.body = sent;
    const read = async function() {
        // Everything up to this first await runs before StartFetch returns, so the C++ strings
        // behind the pointers need to live no longer than that call.
        const response = await fetch(UTF8ToString(path), options);
        // With manual redirects the browser hides the target and reports only this type.
        if (response.type === "opaqueredirect")
            return failed("the request was redirected, away from the score service");
        const reader = response.body ? response.body.getReader() : null;
        const chunks = [];
        let length = 0;
        while (reader) {
            const next = await reader.read();
            if (next.done)
                break;
            // Counted before the chunk is kept, so a body of exactly maxBody bytes passes and the
            // chunk that goes over is never stored.
            length += next.value.length;
            if (length > maxBody) {
                controller.abort();
                return failed("the answer is longer than " + maxBody + " bytes");
            }
            chunks.push(next.value);
        }
        if (ended)
            return;
        // At least one byte is allocated, so an empty body still has a real pointer for the C++
        // side to copy from and free.
        const bytes = _malloc(Math.max(length, 1));
        let at = bytes;
        for (const chunk of chunks) {
            HEAPU8.set(chunk, at);
            at += chunk.length;
        }
        end(function() {
            _kelpira_fetch_answered(id, response.status, text(response.headers.get("content-type") || ""),
                                    bytes, length);
        });
    };
    read().catch(function(error) {
        // The timer runs until the request ends, so it also covers reading the body. Its abort
        // arrives here as an ordinary rejection, and timedOut tells it from a network error.
        failed(timedOut ? "the request took longer than " + limitMs + " ms" : "no answer: " + String(error));
    });
});

// An id that has already ended is no longer in the table, and nothing happens.
EM_JS(void, AbortFetch, (int id), {
    const requests = Module.kelpiraFetches || {};
    const controller = requests[id];
    delete requests[id];
    if (controller)
        controller.abort();
});

EM_JS(char*, PageOriginText, (), {
    const size = lengthBytesUTF8(location.origin) + 1;
    const copy = _malloc(size);
    stringToUTF8(location.origin, copy, size);
    return copy;
});
// clang-format on

std::string Lower(std::string text) {
    // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
    // char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Takes a string the page's script made with _malloc.
std::string Taken(char* text) {
    std::string copy(text);
    std::free(text);
    return copy;
}
} // namespace

FetchTransport::FetchTransport(std::chrono::milliseconds requestTime) : requestTime(requestTime) {}

FetchTransport::~FetchTransport() {
    // Taken out of the map first, so the failure that the abort brings about finds no transport
    // and is dropped. Callbacks of requests still queued or not yet delivered are never run.
    if (underWay) {
        transports.erase(*underWay);
        AbortFetch(*underWay);
    }
}

void FetchTransport::Send(ScoresRequest request, Answered answered) {
    queued.push_back({std::move(request), std::move(answered)});
    if (!underWay)
        StartNext();
}

void FetchTransport::StartNext() {
    if (queued.empty())
        return;
    Waiting next = std::move(queued.front());
    queued.pop_front();
    std::string headerLines;
    for (const auto& [name, value] : next.request.headers)
        headerLines += name + "\n" + value + "\n";
    if (!next.request.body.empty())
        headerLines += "Content-Type\napplication/json\n";
    int id = ++lastId;
    underWay = id;
    underWayAnswered = std::move(next.answered);
    transports[id] = this;
    StartFetch(id, next.request.method.c_str(), next.request.path.c_str(), headerLines.c_str(),
               next.request.body.c_str(), static_cast<int>(requestTime.count()),
               static_cast<int>(HttpAnswerReader::MaxBody));
}

// underWayAnswered is moved out before StartNext overwrites it. underWay is cleared as well,
// because with an empty queue StartNext returns early and the next Send must find the transport
// idle.
void FetchTransport::Ended(int id, HttpOutcome outcome) {
    auto found = transports.find(id);
    if (found == transports.end())
        return; // its transport has gone
    FetchTransport& transport = *found->second;
    transports.erase(found);
    transport.finished.emplace_back(std::move(transport.underWayAnswered), std::move(outcome));
    transport.underWay.reset();
    transport.StartNext();
}

void FetchTransport::Deliver() {
    // The loop works on a list of its own, so a callback may call Send again; that outcome waits
    // for a later Deliver.
    auto ready = std::move(finished);
    finished.clear();
    for (auto& [answered, outcome] : ready)
        answered(outcome);
}

std::string FetchTransport::PageOrigin() {
    return Taken(PageOriginText());
}

// The secure flag, host and port must all agree, the host without regard to case. Whatever Parse
// put in error is replaced by the one message below on a mismatch.
bool FetchTransport::IsPageOrigin(const std::string& url, std::string& error) {
    std::string origin = PageOrigin();
    std::optional<ServiceAddress> service = ServiceAddress::Parse(url, error);
    std::optional<ServiceAddress> page = ServiceAddress::Parse(origin, error);
    if (service && page && service->secure == page->secure && Lower(service->host) == Lower(page->host) &&
        service->port == page->port)
        return true;
    error = "the page reaches only the score service of its own origin, " + origin;
    return false;
}

extern "C" {
EMSCRIPTEN_KEEPALIVE void kelpira_fetch_answered(int id, int status, char* mediaType, char* body,
                                                 int length) {
    HttpAnswer answer;
    answer.status = status;
    answer.headers.emplace_back("content-type", Taken(mediaType));
    // Copied by length, since a body may contain zero bytes and has no terminator.
    answer.body.assign(body, static_cast<size_t>(length));
    std::free(body);
    FetchTransport::Ended(id, {std::move(answer), {}});
}

EMSCRIPTEN_KEEPALIVE void kelpira_fetch_failed(int id, char* reason) {
    FetchTransport::Ended(id, {std::nullopt, Taken(reason)});
}
}
