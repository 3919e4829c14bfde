#include "clients/online/ScoreProtocol.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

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

std::string SignedText(std::string_view method, std::string_view path, int64_t timestamp,
                       std::string_view nonce, std::string_view body) {
    std::string text;
    text.reserve(method.size() + path.size() + nonce.size() + body.size() + 32);
    text.append(method).append("\n").append(path).append("\n").append(std::to_string(timestamp));
    text.append("\n").append(nonce).append("\n").append(body);
    return text;
}

std::string Sign(std::string_view token, std::string_view signedText) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), token.data(), static_cast<int>(token.size()),
         reinterpret_cast<const unsigned char*>(signedText.data()), signedText.size(), mac, &length);
    return Hex(mac, length);
}

bool SignatureMatches(std::string_view token, std::string_view signedText, std::string_view signature) {
    std::string expected = Sign(token, signedText);
    return signature.size() == expected.size() &&
           CRYPTO_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

std::string RandomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no random bytes from the system");
    return Hex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}
} // namespace score_protocol

std::string score_protocol::Base64(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::optional<std::string> score_protocol::FromBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes(3 * (text.size() / 4) + 1, '\0');
    int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return std::nullopt;
    // The block decoder counts the padding as bytes.
    size_t padding = text.size() >= 2 ? (text[text.size() - 1] == '=') + (text[text.size() - 2] == '=') : 0;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}
