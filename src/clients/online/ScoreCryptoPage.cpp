#include "clients/online/ScoreCrypto.h"
#include "clients/online/Sha256.h"

#include <algorithm>
#include <stdexcept>
#include <sys/random.h>

score_protocol::Mac score_protocol::HmacSha256(std::string_view key, std::string_view text) {
    return Sha256::Hmac(key, text);
}

// The page's getentropy draws on the browser's crypto.getRandomValues; it takes 256 bytes at most.
void score_protocol::RandomBytes(unsigned char* bytes, size_t count) {
    constexpr size_t MostAtOnce = 256;
    for (size_t done = 0; done < count; done += MostAtOnce)
        if (getentropy(bytes + done, std::min(MostAtOnce, count - done)) != 0)
            throw std::runtime_error("no random bytes from the browser");
}
