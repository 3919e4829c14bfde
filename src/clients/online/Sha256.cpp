/*
 * Computes SHA-256 and, on top of it, HMAC-SHA256 without an outside library. Add collects bytes
 * in a 64-byte buffer and hands each full one to Block, which mixes it into the running state;
 * Finish pads the message through Add and writes out the state. An object serves one message:
 * Finish does not reset the state or the length, so Hash and Hmac make a new one for each digest.
 */
#include "clients/online/Sha256.h"

#include <string>

namespace {
constexpr std::array<uint32_t, 64> RoundConstants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr size_t BlockSize = 64;

// n must be 1 to 31: at 0 or 32 one of the shifts would be by the full width, which is undefined.
uint32_t Rotated(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}
} // namespace

void Sha256::Block(const unsigned char* block) {
    std::array<uint32_t, 64> w;
    // Bytes are joined high byte first, whatever the machine's own order.
    for (size_t i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    for (size_t i = 16; i < 64; ++i) {
        uint32_t s0 = Rotated(w[i - 15], 7) ^ Rotated(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = Rotated(w[i - 2], 17) ^ Rotated(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // Copies, not references: the state must keep its old value, to which the result is added at
    // the end.
    auto [a, b, c, d, e, f, g, h] = state;
    for (size_t i = 0; i < 64; ++i) {
        uint32_t t1 = h + (Rotated(e, 6) ^ Rotated(e, 11) ^ Rotated(e, 25)) + ((e & f) ^ (~e & g)) +
                      RoundConstants[i] + w[i];
        uint32_t t2 = (Rotated(a, 2) ^ Rotated(a, 13) ^ Rotated(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The shift runs from h down to a, so each value is read before it is overwritten; t1 and
        // t2 are taken first as they need the old ones.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    std::array<uint32_t, 8> add{a, b, c, d, e, f, g, h};
    for (size_t i = 0; i < 8; ++i)
        state[i] += add[i];
}

void Sha256::Add(std::string_view bytes) {
    length += bytes.size();
    for (unsigned char byte : bytes) {
        buffer[buffered++] = byte;
        if (buffered == BlockSize) {
            Block(buffer.data());
            buffered = 0;
        }
    }
}

Sha256::Digest Sha256::Finish() {
    // Taken before the padding goes in, since Add counts those bytes too.
    uint64_t bits = length * 8;
    // A one bit, zeros up to 8 bytes short of a block's end, then the length in bits.
    std::string padding(1, '\x80');
    // With 3 bytes buffered this is 120 - 4 = 116, modulo 64, or 52 zeros: 3 + 1 + 52 + 8 = 64.
    // With 60 buffered the length no longer fits, so 59 zeros run on into a second block: 60 + 1 +
    // 59 + 8 = 128.
    padding.append((BlockSize + 56 - (buffered + 1) % BlockSize) % BlockSize, '\0');
    for (int shift = 56; shift >= 0; shift -= 8)
        padding += static_cast<char>(bits >> shift);
    Add(padding);
    Digest digest;
    for (size_t i = 0; i < 8; ++i)
        for (size_t j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<unsigned char>(state[i] >> (24 - 8 * j));
    return digest;
}

Sha256::Digest Sha256::Hash(std::string_view bytes) {
    Sha256 sha;
    sha.Add(bytes);
    return sha.Finish();
}

Sha256::Digest Sha256::Hmac(std::string_view key, std::string_view text) {
    // A key longer than a block is hashed first; the pads are the key, zero-filled, xored.
    std::string block(BlockSize, '\0');
    // A key of exactly 64 bytes is used as it is.
    if (key.size() > BlockSize) {
        Digest hashed = Hash(key);
        block.replace(0, hashed.size(), reinterpret_cast<const char*>(hashed.data()), hashed.size());
    } else {
        block.replace(0, key.size(), key);
    }
    std::string inner = block, outer = block;
    for (size_t i = 0; i < BlockSize; ++i) {
        inner[i] = static_cast<char>(inner[i] ^ 0x36);
        outer[i] = static_cast<char>(outer[i] ^ 0x5c);
    }
    // The inner hash covers the inner pad and the text; the outer covers the outer pad and the
    // inner digest.
    Sha256 first;
    first.Add(inner);
    first.Add(text);
    Digest innerDigest = first.Finish();
    Sha256 second;
    second.Add(outer);
    second.Add(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()));
    return second.Finish();
}
