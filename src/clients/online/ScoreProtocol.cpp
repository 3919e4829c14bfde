/*
 * Builds the text that a request's signature covers, signs and checks it, and writes bytes as hex
 * or base64. The sender and the checker must build the text the same way, as a difference of one
 * byte gives another signature. The hash and the random bytes come from ScoreCrypto.h, so nothing
 * here depends on the build.
 */
#include "clients/online/ScoreProtocol.h"

#include "clients/online/ScoreCrypto.h"

#include <algorithm>

namespace score_protocol {
namespace {
std::string Hex(const unsigned char* bytes, size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}
} // namespace

// The body goes last, so newlines inside it cannot be taken for the end of another field.
std::string SignedText(std::string_view method, std::string_view path, int64_t timestamp,
                       std::string_view nonce, std::string_view body) {
    std::string text;
    // The 32 spare characters cover the four newlines and a timestamp of up to 20 characters.
    text.reserve(method.size() + path.size() + nonce.size() + body.size() + 32);
    text.append(method).append("\n").append(path).append("\n").append(std::to_string(timestamp));
    text.append("\n").append(nonce).append("\n").append(body);
    return text;
}

std::string Sign(std::string_view token, std::string_view signedText) {
    Mac mac = HmacSha256(token, signedText);
    return Hex(mac.data(), mac.size());
}

bool SignatureMatches(std::string_view token, std::string_view signedText, std::string_view signature) {
    std::string expected = Sign(token, signedText);
    // The length is compared first, as the loop below indexes both texts by the expected length.
    if (signature.size() != expected.size())
        return false;
    // Every character is compared, so the time taken tells nothing of where they differ.
    unsigned char difference = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ signature[i]);
    return difference == 0;
}

std::string RandomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    RandomBytes(reinterpret_cast<unsigned char*>(raw.data()), bytes);
    return Hex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}
} // namespace score_protocol

std::string score_protocol::Base64(std::string_view bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve(4 * ((bytes.size() + 2) / 3));
    // Three bytes make a 24-bit group, cut into four 6-bit digits. A short last group is
    // zero-filled and count + 1 digits are written, then "=": the single byte "M" (0x4d) makes
    // 0x4d0000, digits 19 and 16, so "TQ==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t count = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (size_t j = 0; j < 3; ++j)
            group = group << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        for (size_t j = 0; j < 4; ++j)
            text += j <= count ? digits[(group >> (18 - 6 * j)) & 63] : '=';
    }
    return text;
}
