#pragma once
// The cipher of the progress store: AES-256-CBC/PKCS#7 over the ASCII bytes of a text, carried as
// Base64. Key and vector are the "progress" settings "key" (32 ASCII characters) and "iv" (16).

#include <string>
#include <string_view>

namespace DataManagementX {

class DataEncryption {
public:
    DataEncryption() = delete;

    /// The cipher key and vector settings (defaults when the setting is missing).
    static std::string key();
    static std::string iv();

    /// Empty when both settings have the right length and are ASCII; otherwise a message for the
    /// runtime to stop start-up with.
    static std::string ValidateSettings();

    /// Base64 of the encrypted ASCII bytes of `inputData`. Throws tf::CryptoError on bad settings.
    static std::string AESEncryption(std::string_view inputData);
    /// The decrypted bytes of the Base64 text `inputData`, read as ASCII. Throws tf::CryptoError on
    /// text that is not Base64, a cipher text that is not whole blocks, or bad padding.
    static std::string AESDecryption(std::string_view inputData);
};

}  // namespace DataManagementX
