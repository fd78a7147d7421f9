#include <openssl/evp.h>

#include "platform/crypto/Crypto.h"

namespace tf {

namespace {

int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    // EVP_EncodeBlock writes 4 characters per started 3 bytes plus a terminating NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

Bytes Base64::Decode(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() % 4 != 0)
        throw CryptoError("base64: length " + std::to_string(text.size()) + " is not a multiple of 4");
    std::size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t body = text.size() - padding;
    for (std::size_t i = 0; i < body; ++i) {
        if (SextetOf(text[i]) < 0) {
            if (text[i] == '=') throw CryptoError("base64: padding before the end at " + std::to_string(i));
            throw CryptoError("base64: character outside the alphabet at " + std::to_string(i));
        }
    }
    // With one "=", the last character carries 2 unused bits; with two, the one before carries 4.
    // Rejecting set bits keeps the encoding unique, so tampering cannot hide in them.
    if (padding == 1 && (SextetOf(text[body - 1]) & 0x3) != 0)
        throw CryptoError("base64: bad padding (unused bits set)");
    if (padding == 2 && (SextetOf(text[body - 1]) & 0xF) != 0)
        throw CryptoError("base64: bad padding (unused bits set)");

    // EVP_DecodeBlock counts the padding as decoded bytes ("YQ==" gives 3), so trim afterwards.
    Bytes out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) != out.size()) throw CryptoError("base64: decoding failed");
    out.resize(out.size() - padding);
    return out;
}

}  // namespace tf
