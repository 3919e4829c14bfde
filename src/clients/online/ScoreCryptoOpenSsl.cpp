/*
 * Computes the score protocol's HMAC, draws its random bytes and decodes its base64 with OpenSSL
 * calls; a failed draw becomes an exception, undecodable text an empty optional.
 */
#include "clients/online/ScoreCrypto.h"
#include "clients/online/ScoreProtocol.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

score_protocol::Mac score_protocol::HmacSha256(std::string_view key, std::string_view text) {
    Mac mac;
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac.data(), &length);
    return mac;
}

void score_protocol::RandomBytes(unsigned char* bytes, size_t count) {
    // RAND_bytes returns 1 on success, so any other result throws before the caller can use an
    // unfilled buffer as a nonce or key.
    if (RAND_bytes(bytes, static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes from the system");
}

// The service reads replays with OpenSSL's decoder; the page only writes them.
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
    // "TQ==" decodes to a length of 3 with 2 padding characters, which leaves the single byte "M".
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}
