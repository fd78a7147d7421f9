// Base64: decoding accepts exactly the canonical texts (so what it accepts re-encodes to the
// same text), and every byte string survives an encode/decode round trip.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/crypto/Crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const tf::Bytes decoded = tf::Base64::Decode(text);
        if (tf::Base64::Encode(decoded) != text) std::abort();
    } catch (const tf::CryptoError&) {
    }
    const std::span<const std::uint8_t> bytes(data, size);
    if (tf::Base64::Decode(tf::Base64::Encode(bytes)) != tf::Bytes(bytes.begin(), bytes.end())) std::abort();
    return 0;
}
