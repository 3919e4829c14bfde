#pragma once
// Reads HTTP/1.1 requests one at a time from the bytes a connection has received: the head (the
// request line and the headers) and a body of Content-Length bytes. Chunked bodies are refused, as
// no client of ours sends one and a proxy in front sends lengths; so is anything past the limits.
#include "HttpMessage.h"

#include <cstddef>
#include <string>

class HttpRequestReader {
  public:
    enum class Progress { NeedMore, Ready, Refused };

    HttpRequestReader(size_t maxHeadBytes, size_t maxBodyBytes)
        : maxHeadBytes(maxHeadBytes), maxBodyBytes(maxBodyBytes) {}

    // Looks at the bytes received so far. On Ready the request is taken off the front of input and
    // TakeRequest gives it; on Refused, RefusalStatus says why and the connection is to be closed.
    Progress Read(std::string& input);
    HttpRequest TakeRequest();
    int RefusalStatus() const { return refusal; }
    // Whether the request just taken lets the connection serve another.
    bool KeepAlive() const { return keepAlive; }
    // True once per request whose head asked to be told to send its body (Expect: 100-continue).
    bool ShouldSendContinue();

  private:
    Progress ReadHead(const std::string& input, size_t headEnd);
    bool ReadRequestLine(const std::string& line);
    bool ReadHeaderLine(const std::string& line);
    Progress Refuse(int status);

    size_t maxHeadBytes;
    size_t maxBodyBytes;
    bool haveHead = false;
    size_t headLength = 0;
    size_t bodyLength = 0;
    bool http10 = false;
    bool keepAlive = true;
    bool expectsContinue = false;
    int refusal = 0;
    HttpRequest request;
};
