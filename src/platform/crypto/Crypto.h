#pragma once
// Crypto: AES-256-CBC with PKCS#7 padding, strict Base64 and ASCII text encoding.
//
// Every failure throws CryptoError, whose message says what was wrong with the input; nothing is
// returned half-done. All functions are pure and safe to call from any thread.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

using Bytes = std::vector<std::uint8_t>;

class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Aes256Cbc {
public:
    static constexpr std::size_t KeySize = 32;
    static constexpr std::size_t IvSize = 16;
    static constexpr std::size_t BlockSize = 16;

    /// PKCS#7-pads and encrypts; the result is the cipher text alone, a multiple of 16 bytes and
    /// always longer than `plain`. Throws on a key or vector of the wrong size.
    static Bytes Encrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                         std::span<const std::uint8_t> plain);
    /// Throws when the cipher text is empty or not a multiple of 16 bytes, or its padding is wrong.
    static Bytes Decrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                         std::span<const std::uint8_t> cipher);
};

class Base64 {
public:
    /// Standard alphabet, "=" padding, no line breaks.
    static std::string Encode(std::span<const std::uint8_t> bytes);
    /// Accepts exactly what Encode produces: length a multiple of 4, only the standard alphabet,
    /// at most two "=" at the very end and zero bits in the unused part of the last character.
    static Bytes Decode(std::string_view text);
};

class Ascii {
public:
    /// UTF-8 text to ASCII bytes; each character outside ASCII (and each malformed byte) becomes '?'.
    static Bytes GetBytes(std::string_view text);
    /// Bytes to text; each byte above 0x7F becomes '?'.
    static std::string GetString(std::span<const std::uint8_t> bytes);
};

}  // namespace tf
