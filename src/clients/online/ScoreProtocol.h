#pragma once
// What the game's online client and the score service agree on: the request headers and how a
// request is signed. A signature is HMAC-SHA256, keyed by the player's secret token, over the
// method, the path, the timestamp, the nonce and the body.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace score_protocol {
inline constexpr const char* PlayerHeader = "X-Kelpira-Player";
inline constexpr const char* TimestampHeader = "X-Kelpira-Timestamp";
inline constexpr const char* NonceHeader = "X-Kelpira-Nonce";
inline constexpr const char* SignatureHeader = "X-Kelpira-Signature";

std::string SignedText(std::string_view method, std::string_view path, int64_t timestamp,
                       std::string_view nonce, std::string_view body);
// Lower-case hex of the HMAC.
std::string Sign(std::string_view token, std::string_view signedText);
// Compared in constant time.
bool SignatureMatches(std::string_view token, std::string_view signedText, std::string_view signature);
// Hex text of cryptographically random bytes (tokens, nonces, idempotency keys).
std::string RandomHex(size_t bytes);
// A report's replay travels in its JSON body as base64; nothing when the text is not base64.
std::string Base64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);
} // namespace score_protocol
