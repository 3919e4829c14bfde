#pragma once
// The cryptography under the score protocol, given by each build: OpenSSL's in the game and the
// service (ScoreCryptoOpenSsl.cpp), in the page its own SHA-256 and the browser's random source
// (ScoreCryptoPage.cpp).
#include <array>
#include <cstddef>
#include <string_view>

namespace score_protocol {
using Mac = std::array<unsigned char, 32>;

Mac HmacSha256(std::string_view key, std::string_view text);
// Cryptographically random bytes; throws when the system gives none.
void RandomBytes(unsigned char* bytes, size_t count);
} // namespace score_protocol
