#pragma once
// Reads one HTTP/1.x answer from the bytes of a connection as they come: the status line, the
// headers and a body framed by its length, by chunks or by the end of the connection. Whatever
// the peer sends, it reads no more than a few kilobytes of headers and MaxBody bytes of body, and
// fails with a reason instead.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpAnswer {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case
    std::string body;

    // The first value of a header, by its lower-case name; empty when absent.
    std::string Header(std::string_view name) const;
    // The media type without its parameters, in lower case ("application/json").
    std::string MediaType() const;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// A request's end: the whole answer, or why none came.
struct HttpOutcome {
    std::optional<HttpAnswer> answer; // none when no whole answer came
    std::string error;                // why not
};

class HttpAnswerReader {
  public:
    enum class State { Reading, Done, Failed };

    static constexpr size_t MaxHeaderBytes = 16 * 1024;
    static constexpr size_t MaxHeaders = 64;
    static constexpr size_t MaxBody = 64 * 1024;

    // More bytes of the connection. Once done or failed, further bytes are not read.
    State Feed(std::string_view bytes);
    // The peer closed the connection: ends a body that runs to the close, fails anything else.
    State End();

    State Current() const { return state; }
    const HttpAnswer& Answer() const { return answer; }
    const std::string& Error() const { return error; }
    // The connection may carry the next request: HTTP/1.1, a framed body, no "Connection: close"
    // and nothing sent beyond the answer.
    bool KeepsConnection() const;

  private:
    enum class Part { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers };
    enum class Framing { Length, Chunks, UntilClose, None };

    bool TakeLine(std::string& line);
    bool ReadStatusLine(const std::string& line);
    bool ReadHeader(const std::string& line);
    bool BeginBody();
    bool ReadChunkSize(const std::string& line);
    void TakeBody(size_t count);
    State Fail(std::string reason);
    State Finish();
    void Step();

    State state = State::Reading;
    Part part = Part::StatusLine;
    Framing framing = Framing::None;
    std::string pending; // bytes received and not yet read
    size_t headerBytes = 0;
    size_t framingBytes = 0;
    size_t remaining = 0; // of the body or of the current chunk
    bool http11 = false;
    bool closeAsked = false;
    bool lengthGiven = false;
    bool chunkedGiven = false;
    bool beyondAnswer = false; // bytes came after the answer's end
    HttpAnswer answer;
    std::string error;
};
