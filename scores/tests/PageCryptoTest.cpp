// What the page does without OpenSSL, against known answers and OpenSSL's: its own SHA-256 and
// HMAC, which sign its reports, and the base64 that carries replays.
#include "clients/online/ScoreProtocol.h"
#include "clients/online/Sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <random>
#include <string>

namespace {
std::string Hex(const Sha256::Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : digest)
        text += {digits[byte >> 4], digits[byte & 15]};
    return text;
}

std::string OpenSslHmac(const std::string& key, const std::string& text) {
    Sha256::Digest mac;
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac.data(), &length);
    return Hex(mac);
}
} // namespace

TEST(Sha256, GivesTheKnownDigestsAndMacs) {
    EXPECT_EQ(Hex(Sha256::Hash("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Sha256::Hash("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks: the padding no longer fits the message's.
    EXPECT_EQ(Hex(Sha256::Hash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // RFC 4231, cases 2 and 6 (a key longer than a block is hashed first).
    EXPECT_EQ(Hex(Sha256::Hmac("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(
        Hex(Sha256::Hmac(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
        "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

// Every length across the block and padding boundaries, for text and key, as OpenSSL signs them.
TEST(Sha256, SignsAsOpenSslDoesAtEveryLengthAroundTheBlocks) {
    std::mt19937 random(7);
    auto bytes = [&](size_t count) {
        std::string text(count, '\0');
        for (char& c : text)
            c = static_cast<char>(random());
        return text;
    };
    for (size_t textLength = 0; textLength <= 200; ++textLength)
        for (size_t keyLength : {0, 1, 32, 63, 64, 65, 128, 200}) {
            std::string key = bytes(keyLength), text = bytes(textLength);
            ASSERT_EQ(Hex(Sha256::Hmac(key, text)), OpenSslHmac(key, text))
                << "key of " << keyLength << " bytes, text of " << textLength;
        }
}

TEST(ScoreProtocol, WritesBase64AsOpenSslDoesAtEveryLengthOfTheLastGroup) {
    std::string bytes;
    for (int length = 0; length <= 64; ++length) {
        std::string expected(4 * ((bytes.size() + 2) / 3) + 1, '\0');
        expected.resize(static_cast<size_t>(EVP_EncodeBlock(
            reinterpret_cast<unsigned char*>(expected.data()),
            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()))));
        ASSERT_EQ(score_protocol::Base64(bytes), expected) << length << " bytes";
        EXPECT_EQ(score_protocol::FromBase64(expected), bytes);
        bytes += static_cast<char>(length * 37 + 200);
    }
}
