/*
 * Encrypts text for the progress store and reads it back. Each call fetches key and vector from
 * the settings, checks them, and only then runs the cipher, so a bad setting raises an error
 * before any data is touched. Decryption undoes the encryption steps in reverse order.
 */
#include "foundation/DataEncryption.h"

#include "platform/core/Settings.h"
#include "platform/crypto/Crypto.h"

namespace DataManagementX {

namespace {

// Records written under these defaults can be read only with the same values.
constexpr std::string_view DefaultKey = "R8TQ2WJ6HC1YP0GA7NE4UK9FD3ZMB5VL";
constexpr std::string_view DefaultIv = "W6KB3TQ0XH8JE2CU";

std::string Problem(std::string_view name, const std::string& value, std::size_t length) {
    // Checked before the length, because size() counts bytes: an accented letter in UTF-8 takes
    // two and would make the reported count misleading.
    for (char c : value)
        if (static_cast<unsigned char>(c) >= 0x80)
            return "progress: setting \"" + std::string(name) + "\" must be ASCII characters only";
    if (value.size() != length)
        return "progress: setting \"" + std::string(name) + "\" must be exactly " + std::to_string(length) +
               " characters, got " + std::to_string(value.size());
    return {};
}

// A key read under a wrong setting would silently make every stored record unreadable.
void CheckSettings(const std::string& key, const std::string& iv) {
    std::string problem = Problem("key", key, tf::Aes256Cbc::KeySize);
    if (problem.empty()) problem = Problem("iv", iv, tf::Aes256Cbc::IvSize);
    if (!problem.empty()) throw tf::CryptoError(problem);
}

}  // namespace

std::string DataEncryption::key() { return tf::Settings::GetString("progress", "key", DefaultKey); }
std::string DataEncryption::iv() { return tf::Settings::GetString("progress", "iv", DefaultIv); }

// DataBase::Recover relies on the empty result to tell an unreadable record from broken settings.
std::string DataEncryption::ValidateSettings() {
    try {
        CheckSettings(key(), iv());
    } catch (const tf::CryptoError& e) {
        return e.what();
    }
    return {};
}

std::string DataEncryption::AESEncryption(std::string_view inputData) {
    const std::string k = key(), v = iv();
    CheckSettings(k, v);
    const tf::Bytes cipher = tf::Aes256Cbc::Encrypt(tf::Ascii::GetBytes(k), tf::Ascii::GetBytes(v),
                                                    tf::Ascii::GetBytes(inputData));
    // A 20-byte text is padded to 32 bytes of cipher, which become 44 Base64 characters.
    return tf::Base64::Encode(cipher);
}

std::string DataEncryption::AESDecryption(std::string_view inputData) {
    const std::string k = key(), v = iv();
    CheckSettings(k, v);
    const tf::Bytes plain =
        tf::Aes256Cbc::Decrypt(tf::Ascii::GetBytes(k), tf::Ascii::GetBytes(v), tf::Base64::Decode(inputData));
    return tf::Ascii::GetString(plain);
}

}  // namespace DataManagementX
