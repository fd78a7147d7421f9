/*
 * Encrypts and decrypts whole buffers in one call through OpenSSL's EVP interface. Both directions
 * take the same path: check the sizes, create and initialise a context, update, finalise, then cut
 * the output to the bytes really written. Nothing is kept between calls, and a failing step throws
 * before any output is returned.
 */
#include <openssl/evp.h>

#include <memory>

#include "platform/crypto/Crypto.h"

namespace tf {

namespace {

// Ties the context to its owner's scope, so the throws after allocation still free it.
struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Must run before the init calls: EVP gets bare pointers and reads a fixed 32 and 16 bytes, so a
// shorter span would be read past its end.
void CheckKeyAndIv(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
    if (key.size() != Aes256Cbc::KeySize)
        throw CryptoError("aes: key must be 32 bytes, got " + std::to_string(key.size()));
    if (iv.size() != Aes256Cbc::IvSize)
        throw CryptoError("aes: initialisation vector must be 16 bytes, got " + std::to_string(iv.size()));
}

Ctx NewContext() {
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CryptoError("aes: could not allocate a cipher context");
    return ctx;
}

// EVP lengths are int; records are tiny, but refuse sizes that would overflow rather than wrap.
int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT32_MAX) - Aes256Cbc::BlockSize) throw CryptoError("aes: input too large");
    return static_cast<int>(size);
}

}  // namespace

Bytes Aes256Cbc::Encrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                         std::span<const std::uint8_t> plain) {
    CheckKeyAndIv(key, iv);
    const int inLength = CheckedLength(plain.size());
    Ctx ctx = NewContext();
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1)
        throw CryptoError("aes: cipher set-up failed");
    // Padding adds 1 to 16 bytes (5 become 16, 16 become 32), so one spare block is enough.
    Bytes out(plain.size() + BlockSize);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, plain.data(), inLength) != 1)
        throw CryptoError("aes: encryption failed");
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &tail) != 1) throw CryptoError("aes: encryption failed");
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

Bytes Aes256Cbc::Decrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                         std::span<const std::uint8_t> cipher) {
    CheckKeyAndIv(key, iv);
    if (cipher.empty() || cipher.size() % BlockSize != 0)
        throw CryptoError("aes: cipher text length " + std::to_string(cipher.size()) +
                          " is not a positive multiple of 16");
    const int inLength = CheckedLength(cipher.size());
    Ctx ctx = NewContext();
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1)
        throw CryptoError("aes: cipher set-up failed");
    Bytes out(cipher.size() + BlockSize);
    int written = 0;
    // The last block is held back until its padding can be checked: 32 bytes give 16 here and 0 to
    // 15 from the final call.
    if (EVP_DecryptUpdate(ctx.get(), out.data(), &written, cipher.data(), inLength) != 1)
        throw CryptoError("aes: decryption failed");
    int tail = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
        throw CryptoError("aes: bad padding after decryption (wrong key, vector or damaged text)");
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace tf
