// The online client's reading of answers on arbitrary bytes: the same answer however the bytes
// are split on arrival, never more body than the cap, and a score counted or refused only on an
// answer with the service's own status.
#include "clients/online/HttpAnswerReader.h"
#include "clients/online/ScoreAnswers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {
HttpAnswerReader ReadInPieces(std::string_view bytes, size_t piece) {
    HttpAnswerReader reader;
    for (size_t at = 0; at < bytes.size() && reader.Current() == HttpAnswerReader::State::Reading;
         at += piece)
        reader.Feed(bytes.substr(at, piece));
    reader.End();
    return reader;
}

void Check(bool holds) {
    if (!holds)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HttpAnswerReader whole = ReadInPieces(bytes, bytes.size() + 1);
    HttpAnswerReader byBytes = ReadInPieces(bytes, 1);
    Check(whole.Current() == byBytes.Current() && whole.Error() == byBytes.Error());
    Check(whole.Current() != HttpAnswerReader::State::Reading);
    if (whole.Current() != HttpAnswerReader::State::Done)
        return 0;
    const HttpAnswer& answer = whole.Answer();
    Check(answer.status == byBytes.Answer().status && answer.body == byBytes.Answer().body);
    Check(answer.status >= 100 && answer.status <= 599 && answer.body.size() <= HttpAnswerReader::MaxBody);

    HttpOutcome outcome{answer, {}};
    std::string reason;
    Delivery delivery = ReadReportAnswer(outcome, reason);
    Check(delivery != Delivery::Counted || answer.status == 200);
    Check(delivery != Delivery::Refused || answer.status == 422);
    Check(!reason.empty());
    std::string error;
    if (auto player = ReadSignInAnswer(outcome, error))
        Check(answer.status == 201 && !player->id.empty() &&
              player->id.find_first_of("\r\n/ ") == std::string::npos);
    ReadEntryAnswer(outcome);
    ReadTopAnswer(outcome);
    return 0;
}
