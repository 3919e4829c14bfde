// The online client's reading of an answer's framing, byte by byte as a slow peer sends it.
#include "clients/online/HttpAnswerReader.h"

#include <gtest/gtest.h>

namespace {
using State = HttpAnswerReader::State;

// One byte per Feed means that each token, line end and chunk size arrives split, so the reader
// must carry its state from call to call and never count on a whole line being there.
HttpAnswerReader ReadByteByByte(const std::string& bytes, bool closed) {
    HttpAnswerReader reader;
    for (char byte : bytes)
        reader.Feed(std::string(1, byte));
    // Only End can settle an answer whose body runs to the close: "{}" without a length becomes
    // Done here, while two bytes out of a promised nine become Failed.
    if (closed)
        reader.End();
    return reader;
}
} // namespace

TEST(HttpAnswerReader, ReadsEachFramingAndKnowsWhenTheConnectionCanBeKept) {
    // Failed cases state a body too, namely what was read before the fault. In "1\r\nxy" the x
    // fills the chunk and the y stands where its line end belongs, so the body stays "x". In the
    // last case 65535 bytes are accepted and the size line announcing 2 more fails at once, before
    // any of that chunk's data.
    struct Case {
        const char* what;
        std::string bytes;
        bool closed;
        State state;
        int status;
        std::string body;
        bool kept;
    } cases[] = {
        {"by length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", false, State::Done, 200, "{}", true},
        {"by chunks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\n2;x=y\r\n\"}\r\n0\r\n\r\n", false,
         State::Done, 200, "{\"a\"}", true},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\n{}", true, State::Done, 200, "{}", false},
        {"asked to close", "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", false,
         State::Done, 200, "", false},
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", false, State::Done, 200, "", false},
        {"after an interim answer", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n", false,
         State::Done, 204, "", true},
        {"bare line feeds", "HTTP/1.1 404 Not Found\nContent-Length: 1\n\nx", false, State::Done, 404, "x",
         true},
        {"more than it said", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nxy", false, State::Done, 200, "x",
         false},
        {"closed mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nxy", true, State::Failed, 200, "xy",
         false},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", false,
         State::Failed, 200, "", false},
        {"a length with a sign", "HTTP/1.1 200 OK\r\nContent-Length: +1\r\n\r\nx", false, State::Failed, 200,
         "", false},
        {"a coding it cannot read", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", false,
         State::Failed, 200, "", false},
        {"a chunk longer than it said",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nxy\r\n0\r\n\r\n", false, State::Failed,
         200, "x", false},
        {"a status of four digits", "HTTP/1.1 2000 OK\r\n\r\n", false, State::Failed, 0, "", false},
        {"a folded header", "HTTP/1.1 200 OK\r\n folded\r\n\r\n", false, State::Failed, 200, "", false},
        {"chunks past the cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string("ffff\r\n") +
             std::string(0xffff, 'x') + "\r\n2\r\n",
         false, State::Failed, 200, std::string(0xffff, 'x'), false},
    };
    for (const Case& given : cases) {
        SCOPED_TRACE(given.what);
        HttpAnswerReader reader = ReadByteByByte(given.bytes, given.closed);
        EXPECT_EQ(reader.Current(), given.state) << reader.Error();
        EXPECT_EQ(reader.Answer().status, given.status);
        EXPECT_EQ(reader.Answer().body, given.body);
        // A connection is kept only if the answer ended by its own framing and nothing followed.
        // With a length of 1 and "xy" the state stays Done and the body "x", but the stray y means
        // that the next answer could not be told from leftovers. No failed case keeps its
        // connection.
        EXPECT_EQ(reader.KeepsConnection(), given.kept);
    }
}
