/*
 * Converts between UTF-8 text and ASCII bytes, putting '?' where ASCII has no equivalent, so odd
 * input loses detail instead of failing.
 */
#include "platform/crypto/Crypto.h"

namespace tf {

Bytes Ascii::GetBytes(std::string_view text) {
    Bytes out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // One '?' per character; a truncated sequence counts as one character too.
        std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
        // Needed because the test for 3-byte leads above also matches these values.
        if (c >= 0xF5) length = 1;
        // Starts past the lead byte: C3 A9 gives one '?', while C3 followed by 'A' gives '?' and
        // then 'A'.
        std::size_t j = 1;
        while (j < length && i + j < text.size() && (static_cast<unsigned char>(text[i + j]) & 0xC0) == 0x80) ++j;
        out.push_back('?');
        i += j;
    }
    return out;
}

std::string Ascii::GetString(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::uint8_t b : bytes) out.push_back(b < 0x80 ? static_cast<char>(b) : '?');
    return out;
}

}  // namespace tf
