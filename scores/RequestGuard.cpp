/*
 * Screens requests, where an empty result means the request passed. CheckAddress counts requests
 * in Redis by address and minute. CheckSignature reads the headers, finds the player's token
 * through an in-process cache, and compares first the signature, then the clock. ChecksFor packs a
 * nonce and the limits for ScoreBoards.
 */
#include "RequestGuard.h"

#include "clients/online/ScoreProtocol.h"

#include <cctype>
#include <charconv>

namespace {
constexpr int64_t Minute = 60;

std::optional<int64_t> ParseInteger(const std::string& text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text must be a number to its last character: "12x" and an empty header give nothing, as
    // does a value past int64_t.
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

std::optional<Refusal> RequestGuard::CheckAddress(const std::string& address) {
    std::string key = ScoreBoards::RateKey("address:" + address, now());
    // EXPIRE follows INCR because it does nothing to a missing key. The key names one minute,
    // which its 120 seconds outlast.
    auto replies =
        redis.Acquire()->Pipeline({{"INCR", key}, {"EXPIRE", key, std::to_string(2 * Minute), "NX"}});
    if (replies[0].IsError())
        throw RedisError("redis: " + replies[0].Text());
    if (replies[0].Integer() > settings.addressRequestsPerMinute)
        return Refusal{429, "too many requests from this address"};
    return std::nullopt;
}

std::optional<std::string> RequestGuard::TokenOf(const std::string& player) {
    {
        std::lock_guard lock(tokensMutex);
        if (auto found = tokens.find(player); found != tokens.end())
            return found->second;
    }
    // Read without the lock, so a slow Redis does not hold up cached players; if two threads read
    // the same token, emplace keeps the first. Unknown players are not cached, so one created
    // later is found.
    std::optional<std::string> token = boards.TokenOf(player);
    if (token) {
        std::lock_guard lock(tokensMutex);
        if (tokens.size() >= TokensKept)
            tokens.clear();
        tokens.emplace(player, *token);
    }
    return token;
}

std::optional<Refusal> RequestGuard::CheckSignature(const SignedRequest& request, std::string& player,
                                                    std::string& nonce) {
    using namespace score_protocol;
    player = HeaderOf(request, PlayerHeader);
    nonce = HeaderOf(request, NonceHeader);
    std::string signature = HeaderOf(request, SignatureHeader);
    std::optional<int64_t> timestamp = ParseInteger(HeaderOf(request, TimestampHeader));
    if (!IsPlainToken(player, 64) || !IsPlainToken(nonce, 64) || signature.empty() || !timestamp)
        return Refusal{401, "unsigned request"};
    std::optional<std::string> token = TokenOf(player);
    std::string text = SignedText(request.method, request.path, *timestamp, nonce, request.body);
    if (!token || !SignatureMatches(*token, text, signature))
        return Refusal{401, "bad signature"};
    int64_t skew = *timestamp - now();
    // With the default of 300, a skew of 300 either way passes and 301 is stale.
    if (skew > settings.maxClockSkewSeconds || -skew > settings.maxClockSkewSeconds)
        return Refusal{401, "stale request"};
    return std::nullopt;
}

// The default gives 601 seconds: a request stamped 300 ahead still passes 600 seconds later.
ReportChecks RequestGuard::ChecksFor(const std::string& nonce, const std::string& address) const {
    // A nonce is kept for as long as a request carrying it could still pass the clock check.
    return {nonce, 2 * settings.maxClockSkewSeconds + 1, settings.playerReportsPerMinute, address,
            settings.addressRequestsPerMinute};
}
