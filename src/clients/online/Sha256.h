#pragma once
// SHA-256 (FIPS 180-4) and HMAC-SHA256 (RFC 2104) in plain C++, for the page, which has no
// OpenSSL. The game's and the service's builds check it against OpenSSL's.
#include <array>
#include <cstdint>
#include <string_view>

class Sha256 {
  public:
    using Digest = std::array<unsigned char, 32>;

    static Digest Hash(std::string_view bytes);
    static Digest Hmac(std::string_view key, std::string_view text);

    void Add(std::string_view bytes);
    Digest Finish();

  private:
    void Block(const unsigned char* block);

    std::array<uint32_t, 8> state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, 64> buffer{};
    size_t buffered = 0;
    uint64_t length = 0; // bytes added
};
