/*
 * Feeds raw bytes to the server's request parser and checks both what it refuses and what it makes
 * of good requests. Input goes through a string that the caller appends to and the reader
 * consumes, and Read reports whether it needs more, has a request ready or refuses. After Ready
 * the test takes the request, then asks about the connection, and bytes left in the string belong
 * to the next request. Each test builds its readers with the same small limits, so that short
 * inputs can cross them.
 */
#include "HttpRequestReader.h"

#include <gtest/gtest.h>

namespace {
using Progress = HttpRequestReader::Progress;

// The head may take 256 bytes and the body 16, which is what the cases below step over: a
// Content-Length of 17 is one too many and gets 413 before any body byte is sent.
HttpRequestReader Reader() {
    return HttpRequestReader(256, 16);
}
} // namespace

TEST(HttpRequestReader, RefusesWhatCanNeverBeARequestWithItsStatus) {
    // The first case never ends its head, so 431 must come from the bytes gathered so far and not
    // from waiting for the blank line. The second head is complete but 282 bytes long.
    struct Case {
        std::string bytes;
        int status;
    } cases[] = {
        {"GET /v1/health HTTP/1.1\r\nHost: a\r\n" + std::string(300, 'x'), 431}, // an endless head
        {"GET /v1/health HTTP/1.1\r\nX: " + std::string(250, 'x') + "\r\n\r\n", 431},
        {"POST /v1/players HTTP/1.1\r\nContent-Length: 17\r\n\r\n", 413},
        {"POST /v1/players HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        {"POST /v1/players HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n", 400},
        {"POST /v1/players HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"POST /v1/players HTTP/1.1\r\nContent-Length : 3\r\n\r\nabc", 400}, // space before the colon
        {"GET /v1/health HTTP/2.0\r\n\r\n", 505},
        {"GET v1/health HTTP/1.1\r\n\r\n", 400},
        {"GET  /v1/health HTTP/1.1\r\n\r\n", 400},
        {"GET /v1/health HTTP/1.1\r\n folded\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        HttpRequestReader reader = Reader();
        // Read takes the string by reference and consumes from it, so it gets a copy and the
        // messages below can still print the case's own bytes.
        std::string input = c.bytes;
        EXPECT_EQ(reader.Read(input), Progress::Refused) << c.bytes;
        EXPECT_EQ(reader.RefusalStatus(), c.status) << c.bytes;
    }
}

TEST(HttpRequestReader, ReadsRequestsSentInPiecesAndBackToBack) {
    HttpRequestReader reader = Reader();
    std::string whole = "POST /v1/boards/b/scores?span=day&name=A%20b+c HTTP/1.1\r\nX-Kelpira-Player: ab\r\n"
                        "Content-Length: 5\r\nExpect: 100-continue\r\n\r\nhello"
                        "\r\nGET /v1/health HTTP/1.1\r\nConnection: close\r\n\r\n";
    std::string input;
    size_t at = 0;
    for (; at < whole.size(); ++at) { // a byte at a time
        input += whole[at];
        Progress progress = reader.Read(input);
        // Ready comes at the last byte of "hello", the fifth that Content-Length announces, and
        // the loop leaves at pointing to it.
        if (progress == Progress::Ready)
            break;
        ASSERT_EQ(progress, Progress::NeedMore) << at;
    }
    HttpRequest first = reader.TakeRequest();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/v1/boards/b/scores");
    EXPECT_EQ(first.Param("span"), "day");
    EXPECT_EQ(first.Param("name"), "A b c");
    EXPECT_EQ(first.Header("x-kelpira-player"), "ab");
    EXPECT_EQ(first.Header("X-Kelpira-Player"), "ab");
    EXPECT_EQ(first.body, "hello");
    EXPECT_TRUE(reader.KeepAlive());
    EXPECT_TRUE(reader.ShouldSendContinue());
    // The question is answered with true once for a request, so that a caller asking again does
    // not send a second interim answer.
    EXPECT_FALSE(reader.ShouldSendContinue());

    // Starts after the "o", with the stray line end that precedes GET. The reader must skip that
    // empty line and not take it for a request line.
    input += whole.substr(at + 1);
    ASSERT_EQ(reader.Read(input), Progress::Ready);
    EXPECT_EQ(reader.TakeRequest().path, "/v1/health");
    EXPECT_FALSE(reader.KeepAlive());
    EXPECT_TRUE(input.empty());
}

// The default depends on the version: 1.0 closes unless the header asks otherwise, 1.1 stays open.
// "Keep-Alive" in capitals must count as well.
TEST(HttpRequestReader, KeepsAnOldClientsConnectionOnlyWhenItAsks) {
    for (auto [head, keepAlive] : {std::pair{"GET / HTTP/1.0\r\n\r\n", false},
                                   std::pair{"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
                                   std::pair{"GET / HTTP/1.1\r\n\r\n", true}}) {
        HttpRequestReader reader = Reader();
        std::string input = head;
        ASSERT_EQ(reader.Read(input), Progress::Ready) << head;
        EXPECT_EQ(reader.KeepAlive(), keepAlive) << head;
    }
}
