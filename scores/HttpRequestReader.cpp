/*
 * Cuts HTTP requests out of a growing buffer that the caller keeps between calls. Read waits for
 * the blank line that ends the head, has ReadHead parse it once, then waits for the body and takes
 * both off the front of the buffer. What follows stays there for the next call. The line parsers
 * return false on bad input, and ReadHead turns that into a status, 400 unless one was already
 * set.
 */
#include "HttpRequestReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {
constexpr std::string_view HeadEnd = "\r\n\r\n";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    // Without this, a value of blanks alone would make substr start past the end and throw.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsToken(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) ||
               std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Percent-decoding of a query's names and values, '+' for a space.
std::string Decoded(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // "%41" becomes 4 * 16 + 1 = 65, an 'A'. A '%' without two hex digits behind it, as in
            // "5%" or "%zz", is no error and stays as it is.
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The first of a repeated name wins, as emplace leaves an existing entry alone: "a=1&a=2" gives 1.
// A name without '=' gets an empty value, and empty pairs are skipped.
std::map<std::string, std::string> QueryOf(std::string_view query) {
    std::map<std::string, std::string> parameters;
    while (!query.empty()) {
        size_t end = std::min(query.find('&'), query.size());
        std::string_view pair = query.substr(0, end);
        size_t equals = pair.find('=');
        if (!pair.empty())
            parameters.emplace(Decoded(pair.substr(0, equals)),
                               equals == std::string_view::npos ? "" : Decoded(pair.substr(equals + 1)));
        // Steps over the '&' too; the last pair has none, so the step is cut to what is left.
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return parameters;
}
} // namespace

HttpRequestReader::Progress HttpRequestReader::Refuse(int status) {
    refusal = status;
    return Progress::Refused;
}

HttpRequestReader::Progress HttpRequestReader::Read(std::string& input) {
    if (!haveHead) {
        // Empty lines before a request are passed over, as some clients end a body with one.
        size_t start = 0;
        while (input.compare(start, 2, "\r\n") == 0)
            start += 2;
        input.erase(0, start);
        size_t end = input.find(HeadEnd);
        // An unfinished head may grow only to the limit, so a client that never ends it is refused
        // rather than buffered on.
        if (end == std::string::npos)
            return input.size() > maxHeadBytes ? Refuse(431) : Progress::NeedMore;
        if (end + HeadEnd.size() > maxHeadBytes)
            return Refuse(431);
        if (Progress head = ReadHead(input, end); head != Progress::Ready)
            return head;
    }
    // The head stays in the buffer until the body is complete, while haveHead keeps later calls
    // from parsing it again.
    if (input.size() < headLength + bodyLength)
        return Progress::NeedMore;
    request.body = input.substr(headLength, bodyLength);
    input.erase(0, headLength + bodyLength);
    haveHead = false;
    return Progress::Ready;
}

HttpRequest HttpRequestReader::TakeRequest() {
    return std::exchange(request, HttpRequest{});
}

bool HttpRequestReader::ShouldSendContinue() {
    return std::exchange(expectsContinue, false);
}

HttpRequestReader::Progress HttpRequestReader::ReadHead(const std::string& input, size_t headEnd) {
    request = HttpRequest{};
    bodyLength = 0;
    expectsContinue = false;
    size_t lineEnd = input.find("\r\n");
    if (!ReadRequestLine(input.substr(0, lineEnd)))
        return Refuse(refusal ? refusal : 400);
    bool lengthSeen = false;
    // The last header line ends at headEnd, so the loop is done when at reaches headEnd + 2. For
    // "GET / HTTP/1.1", then "Host: a", the lines start at 0 and 16, headEnd is 23 and at stops at
    // 25. With no headers, it starts there and the loop is skipped.
    for (size_t at = lineEnd + 2; at < headEnd + 2;) {
        size_t end = input.find("\r\n", at);
        if (!ReadHeaderLine(input.substr(at, end - at)))
            return Refuse(refusal ? refusal : 400);
        const auto& [name, value] = request.headers.back();
        if (name == "content-length") {
            size_t length = 0;
            auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            // The whole value must be digits that fit: "", "-1", "+5" and "5, 5" are all refused.
            // A repeated header passes only with the same length, so that the body's end is never
            // in doubt.
            if (error != std::errc() || stop != value.data() + value.size() ||
                (lengthSeen && length != bodyLength))
                return Refuse(400);
            if (length > maxBodyBytes)
                return Refuse(413);
            bodyLength = length;
            lengthSeen = true;
        } else if (name == "transfer-encoding") {
            // Content-Length alone says where a body ends here; a chunked one would be read as the
            // start of the next request.
            return Refuse(501);
        }
        at = end + 2;
    }
    std::string connection = Lower(request.Header("connection"));
    // HTTP/1.0 closes unless asked to stay open, and HTTP/1.1 stays open unless asked to close.
    keepAlive = http10 ? connection == "keep-alive" : connection != "close";
    expectsContinue = bodyLength > 0 && Lower(request.Header("expect")) == "100-continue";
    haveHead = true;
    headLength = headEnd + HeadEnd.size();
    return Progress::Ready;
}

bool HttpRequestReader::ReadRequestLine(const std::string& line) {
    size_t first = line.find(' ');
    size_t second = line.find(' ', first + 1);
    // Exactly two spaces are allowed. "GET /top?n=5 HTTP/1.1" gives the method GET, the path
    // "/top" and the query n = 5.
    if (first == std::string::npos || second == std::string::npos ||
        line.find(' ', second + 1) != std::string::npos)
        return false;
    request.method = line.substr(0, first);
    std::string target = line.substr(first + 1, second - first - 1);
    std::string version = line.substr(second + 1);
    if (!IsToken(request.method) || target.empty() || target[0] != '/')
        return false;
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        // Set before returning false, so that ReadHead answers with this instead of 400.
        refusal = 505;
        return false;
    }
    http10 = version == "HTTP/1.0";
    size_t question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos)
        request.query = QueryOf(std::string_view(target).substr(question + 1));
    return true;
}

// A line that continues the header above it starts with a blank, so it fails the name check and is
// refused. Only the first colon splits: "Host: a:80" keeps "a:80" as its value.
bool HttpRequestReader::ReadHeaderLine(const std::string& line) {
    size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    std::string name = line.substr(0, colon);
    if (!IsToken(name)) // also refuses the space before a colon that splits requests in two
        return false;
    // HttpRequest::Header lowers only the name it is asked for, so the stored names must be in
    // lower case already.
    request.headers.emplace_back(Lower(name), Trimmed(line.substr(colon + 1)));
    return true;
}
