/*
 * Hashes bytes with OpenSSL and writes the sum in lower-case hex, the high half of each byte
 * first: 32 bytes become 64 characters, 0xA7 becomes "a7".
 */
#include "apps/scores/Digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace scores {

std::string sha256Hex(std::string_view bytes) {
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), sum, &n, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += kHex[sum[i] >> 4];
        out += kHex[sum[i] & 15];
    }
    return out;
}

} // namespace scores
