#include "RequestGuard.h"

#include "clients/online/ScoreProtocol.h"

#include <cctype>
#include <charconv>

namespace {
constexpr int64_t Minute = 60;

std::optional<int64_t> ParseInteger(const std::string& text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string HeaderOf(const SignedRequest& request, const char* name) {
    auto found = request.headers.find(name);
    return found == request.headers.end() ? std::string() : found->second;
}

bool IsPlainToken(const std::string& text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength)
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    return true;
}
} // namespace

bool RequestGuard::WithinLimit(const std::string& counter, int64_t limit) {
    std::string key = "rate:" + counter + ":" + std::to_string(now() / Minute);
    auto replies =
        redis.Acquire()->Pipeline({{"INCR", key}, {"EXPIRE", key, std::to_string(2 * Minute), "NX"}});
    if (replies[0].IsError())
        throw RedisError("redis: " + replies[0].Text());
    return replies[0].Integer() <= limit;
}

bool RequestGuard::FirstUseOfNonce(const std::string& player, const std::string& nonce) {
    // Kept for as long as a request carrying it could still pass the clock check.
    RedisReply set = redis.Acquire()->Run({"SET", "nonce:" + player + ":" + nonce, "1", "NX", "EX",
                                           std::to_string(2 * settings.maxClockSkewSeconds + 1)});
    return !set.IsNil();
}

std::optional<Refusal> RequestGuard::CheckAddress(const std::string& address) {
    if (!WithinLimit("address:" + address, settings.addressRequestsPerMinute))
        return Refusal{429, "too many requests from this address"};
    return std::nullopt;
}

std::optional<Refusal> RequestGuard::CheckSigned(const SignedRequest& request, std::string& player) {
    using namespace score_protocol;
    player = HeaderOf(request, PlayerHeader);
    std::string nonce = HeaderOf(request, NonceHeader);
    std::string signature = HeaderOf(request, SignatureHeader);
    std::optional<int64_t> timestamp = ParseInteger(HeaderOf(request, TimestampHeader));
    if (!IsPlainToken(player, 64) || !IsPlainToken(nonce, 64) || signature.empty() || !timestamp)
        return Refusal{401, "unsigned request"};
    std::optional<std::string> token = boards.TokenOf(player);
    std::string text = SignedText(request.method, request.path, *timestamp, nonce, request.body);
    if (!token || !SignatureMatches(*token, text, signature))
        return Refusal{401, "bad signature"};
    int64_t skew = *timestamp - now();
    if (skew > settings.maxClockSkewSeconds || -skew > settings.maxClockSkewSeconds)
        return Refusal{401, "stale request"};
    if (!FirstUseOfNonce(player, nonce))
        return Refusal{409, "replayed request"};
    if (!WithinLimit("player:" + player, settings.playerReportsPerMinute))
        return Refusal{429, "too many reports from this player"};
    return std::nullopt;
}
