/*
 * Runs a Lua script by its SHA-1 digest and falls back to the full text when Redis does not have
 * it. Call builds the command, and Run sends it and may rewrite it for a second try.
 */
#include "RedisScript.h"

#include <openssl/sha.h>

namespace {
std::string HexDigest(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : digest) {
        // High half first: 0xA7 gives "a7".
        hex += Hex[byte >> 4];
        hex += Hex[byte & 15];
    }
    return hex;
}
} // namespace

// The digest is taken from the member, as the parameter is already moved from; text must stay
// declared before digest.
RedisScript::RedisScript(std::string text) : text(std::move(text)), digest(HexDigest(this->text)) {}

RedisCommand RedisScript::Call(const std::vector<std::string>& keys,
                               const std::vector<std::string>& arguments) const {
    // The key count tells Redis where keys end and arguments begin.
    RedisCommand command{"EVALSHA", digest, std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

RedisReply RedisScript::Run(RedisConnection& connection, RedisCommand call) const {
    RedisReply reply = connection.Confirmed({call}).front();
    // NOSCRIPT means nothing ran, so sending again cannot apply the script twice. EVAL also makes
    // Redis keep the text for later digests.
    if (reply.IsError() && reply.Text().rfind("NOSCRIPT", 0) == 0) {
        call[0] = "EVAL";
        call[1] = text;
        reply = connection.Confirmed({call}).front();
    }
    if (reply.IsError())
        throw RedisError("redis: " + reply.Text());
    return reply;
}
