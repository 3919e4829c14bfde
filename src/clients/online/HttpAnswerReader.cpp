/*
 * Parses an HTTP answer as a state machine that can stop at any byte and go on with the next ones.
 * Feed appends to pending and runs Step, which takes whole lines or body bytes from its front and
 * moves part onward until the answer is done, has failed or needs more bytes. The headers leave
 * their findings in lengthGiven, chunkedGiven and closeAsked, from which BeginBody picks the
 * framing. End must be told of the connection's close, because a body without a length or chunks
 * is complete only then.
 */
#include "clients/online/HttpAnswerReader.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The result is a view into the text given, which has to outlive it. Text of nothing but spaces
// and tabs gives an empty view.
std::string_view Trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool IsTokenChar(unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Empty text is refused too, as std::stoi and std::stoull throw when there is no digit to read.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}
} // namespace

std::string HttpAnswer::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return {};
}

std::string HttpAnswer::MediaType() const {
    std::string type = Header("content-type");
    // Without a semicolon find gives npos and substr keeps the whole value. "Application/JSON;
    // charset=utf-8" becomes "application/json".
    return Lower(Trimmed(std::string_view(type).substr(0, type.find(';'))));
}

HttpAnswerReader::State HttpAnswerReader::Feed(std::string_view bytes) {
    if (state != State::Reading) {
        beyondAnswer = beyondAnswer || !bytes.empty();
        return state;
    }
    pending.append(bytes);
    Step();
    return state;
}

HttpAnswerReader::State HttpAnswerReader::End() {
    if (state != State::Reading)
        return state;
    // Without a length or chunks the close itself marks the body's end; in every other part
    // something is still owed.
    if (part == Part::Body && framing == Framing::UntilClose)
        return Finish();
    return Fail(part == Part::StatusLine && answer.status == 0 && pending.empty()
                    ? "the connection closed without an answer"
                    : "the connection closed in the middle of the answer");
}

// An answer with both a length and chunks is read by its chunks, but the two may disagree on where
// it ends, so its connection is not used again. Surplus bytes show up in pending when they came
// along with the answer's end, and in beyondAnswer when they came in a later Feed.
bool HttpAnswerReader::KeepsConnection() const {
    return state == State::Done && http11 && !closeAsked && framing != Framing::UntilClose &&
           !(lengthGiven && chunkedGiven) && pending.empty() && !beyondAnswer;
}

HttpAnswerReader::State HttpAnswerReader::Fail(std::string reason) {
    state = State::Failed;
    error = std::move(reason);
    pending.clear();
    return state;
}

HttpAnswerReader::State HttpAnswerReader::Finish() {
    state = State::Done;
    return state;
}

// False means either that the line is not complete yet or that the budget is passed; state tells
// which. An unfinished line is measured against the budget but not added to spent, so it is not
// counted twice when the rest comes. With nothing spent, a header line still without its end fails
// once 16385 bytes are pending.
bool HttpAnswerReader::TakeLine(std::string& line) {
    // Chunk framing lines have a budget of their own, so that small chunks are not taken for
    // a flood of headers.
    bool framingLine = part == Part::ChunkSize || part == Part::ChunkEnd;
    size_t& spent = framingLine ? framingBytes : headerBytes;
    size_t budget = framingLine ? MaxBody : MaxHeaderBytes;
    size_t end = pending.find('\n');
    size_t taken = end == std::string::npos ? pending.size() : end + 1;
    if (spent + taken > budget) {
        Fail(framingLine ? "the answer's chunks pass " + std::to_string(budget) + " bytes of framing"
                         : "the answer's headers pass " + std::to_string(budget) + " bytes");
        return false;
    }
    if (end == std::string::npos)
        return false;
    spent += taken;
    line.assign(pending, 0, end);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    pending.erase(0, taken);
    return true;
}

bool HttpAnswerReader::ReadStatusLine(const std::string& line) {
    // "HTTP/1.1 200 OK": the version, a space, three digits, then a reason that may be empty.
    std::string_view text(line);
    // The shortest line accepted is 12 characters, as "HTTP/1.1 200": the minor version at 7, a
    // space at 8 and the status at 9 to 11. The size is tested first because the later tests index
    // into the text.
    if (text.size() < 12 || text.substr(0, 7) != "HTTP/1." ||
        !std::isdigit(static_cast<unsigned char>(text[7])) || text[8] != ' ' ||
        !AllDigits(text.substr(9, 3)) || (text.size() > 12 && text[12] != ' ')) {
        Fail("the answer does not begin with an HTTP status line");
        return false;
    }
    http11 = text[7] != '0';
    answer.status = std::stoi(std::string(text.substr(9, 3)));
    if (answer.status < 100 || answer.status > 599) {
        Fail("the answer's status " + std::to_string(answer.status) + " is not an HTTP status");
        return false;
    }
    return true;
}

bool HttpAnswerReader::ReadHeader(const std::string& line) {
    size_t colon = line.find(':');
    std::string_view name = std::string_view(line).substr(0, colon);
    if (colon == std::string::npos || name.empty() ||
        !std::all_of(name.begin(), name.end(), [](unsigned char c) { return IsTokenChar(c); })) {
        Fail("the answer has a malformed header line");
        return false;
    }
    if (answer.headers.size() == MaxHeaders) {
        Fail("the answer has more than " + std::to_string(MaxHeaders) + " headers");
        return false;
    }
    std::string key = Lower(name);
    std::string value(Trimmed(std::string_view(line).substr(colon + 1)));
    if (key == "content-length") {
        // Eighteen digits fit in 64 bits, so std::stoull cannot overflow there. A repeated header
        // passes if it gives the same number: 5 and 5 is taken, 5 and 6 fails. The limit of
        // MaxBody waits for BeginBody, since chunks may overrule the length.
        if (!AllDigits(value) || value.size() > 18 || (lengthGiven && std::stoull(value) != remaining)) {
            Fail("the answer's Content-Length is not one whole number");
            return false;
        }
        remaining = std::stoull(value);
        lengthGiven = true;
    } else if (key == "transfer-encoding") {
        // Chunked has to be the only coding: "gzip, chunked" fails, as nothing here could unpack
        // it.
        if (Lower(value) != "chunked") {
            Fail("the answer's transfer coding \"" + value + "\" is not chunked");
            return false;
        }
        chunkedGiven = true;
    } else if (key == "connection" && Lower(value).find("close") != std::string::npos) {
        closeAsked = true;
    }
    answer.headers.emplace_back(std::move(key), std::move(value));
    return true;
}

// Called at the empty line after the headers.
bool HttpAnswerReader::BeginBody() {
    if (answer.status < 200 && answer.status != 101) {
        // An interim answer ("100 Continue"): the real one follows.
        answer = {};
        // What the interim headers said must not frame the real answer. headerBytes is left as it
        // is, so a long run of interim answers ends at the header budget.
        lengthGiven = chunkedGiven = closeAsked = false;
        remaining = 0;
        part = Part::StatusLine;
        return true;
    }
    // These answers end at their headers, even when a Content-Length is given; waiting for a body
    // would last until the deadline.
    if (answer.status == 204 || answer.status == 304 || answer.status == 101) {
        framing = Framing::None;
        Finish();
        return false;
    }
    // Chunks win over a length. ReadChunkSize then overwrites remaining, which may still hold that
    // length.
    if (chunkedGiven) {
        framing = Framing::Chunks;
        part = Part::ChunkSize;
        return true;
    }
    if (lengthGiven) {
        if (remaining > MaxBody) {
            Fail("the answer's body of " + std::to_string(remaining) + " bytes passes " +
                 std::to_string(MaxBody));
            return false;
        }
        framing = Framing::Length;
        part = Part::Body;
        if (remaining == 0)
            Finish();
        return remaining != 0;
    }
    framing = Framing::UntilClose;
    part = Part::Body;
    return true;
}

bool HttpAnswerReader::ReadChunkSize(const std::string& line) {
    std::string_view size = Trimmed(std::string_view(line).substr(0, line.find(';')));
    // Eight hex digits are at most 4294967295, which keeps the sum with the body's size below from
    // overflowing a 64-bit size_t. An extension after the semicolon is dropped: "1a;x=y" is 26
    // bytes.
    if (size.empty() || size.size() > 8 ||
        !std::all_of(size.begin(), size.end(), [](unsigned char c) { return std::isxdigit(c); })) {
        Fail("the answer has a malformed chunk size");
        return false;
    }
    remaining = std::stoull(std::string(size), nullptr, 16);
    if (answer.body.size() + remaining > MaxBody) {
        Fail("the answer's body passes " + std::to_string(MaxBody) + " bytes");
        return false;
    }
    // The chunk of size zero ends the body; trailer lines may follow up to an empty line.
    part = remaining == 0 ? Part::Trailers : Part::ChunkData;
    return true;
}

void HttpAnswerReader::TakeBody(size_t count) {
    answer.body.append(pending, 0, count);
    pending.erase(0, count);
}

// Returns when the bytes run out or the answer has ended. Whatever stays in pending is read first
// at the next call, with part telling how to go on.
void HttpAnswerReader::Step() {
    std::string line;
    while (state == State::Reading) {
        switch (part) {
        case Part::StatusLine:
            if (!TakeLine(line))
                return;
            if (line.empty() && answer.status == 0)
                continue; // a stray line end before an answer, as after an interim one
            if (!ReadStatusLine(line))
                return;
            part = Part::Headers;
            break;
        case Part::Headers:
            if (!TakeLine(line))
                return;
            if (line.empty()) {
                if (!BeginBody())
                    return;
            } else if (!ReadHeader(line)) {
                return;
            }
            break;
        case Part::Body:
            if (framing == Framing::UntilClose) {
                if (answer.body.size() + pending.size() > MaxBody) {
                    Fail("the answer's body passes " + std::to_string(MaxBody) + " bytes");
                    return;
                }
                // Everything is taken and the state stays Reading, since End alone can finish this
                // body.
                TakeBody(pending.size());
                return;
            }
            [[fallthrough]];
        case Part::ChunkData: {
            // Serves a body of known length and a chunk alike. With 10 bytes remaining and 4
            // pending it takes 4 and waits for 6; if 8 come next it takes 6 and leaves 2 in
            // pending, where a chunk's line end is looked for.
            size_t count = std::min(remaining, pending.size());
            TakeBody(count);
            remaining -= count;
            if (remaining > 0)
                return;
            if (part == Part::Body) {
                Finish();
                return;
            }
            part = Part::ChunkEnd;
            break;
        }
        case Part::ChunkSize:
            if (!TakeLine(line) || !ReadChunkSize(line))
                return;
            break;
        case Part::ChunkEnd:
            if (!TakeLine(line))
                return;
            if (!line.empty()) {
                Fail("a chunk of the answer runs past its size");
                return;
            }
            part = Part::ChunkSize;
            break;
        case Part::Trailers:
            if (!TakeLine(line))
                return;
            // Trailer lines are dropped unread, but TakeLine counts them in the header budget.
            if (line.empty())
                Finish();
            break;
        }
    }
}
