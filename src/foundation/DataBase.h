#pragma once
// The persisted-record base: one shared in-memory instance of T per run, stored encrypted under
// "<T's full name>_DATA_KEY" in the preferences store.
//
// T provides `static constexpr std::string_view FullName`, a parameterless constructor,
// `std::string ToJson() const`, `static T FromJson(std::string_view)` and `void Validate() const`.
// Load() passes decoding and parsing errors to its caller (tf::CryptoError, RecordError) and
// leaves the stored entry as it was. Instance() does not stop the game on them: the unreadable
// entry is kept aside under another key, the player is told once, and a new record starts.
// Only the cipher, the Base64 and the JSON can fail a load: a record that decodes loads, values
// outside the ranges included, and the screens that use those values bound them.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "foundation/AndroidNativeX.h"
#include "foundation/DataEncryption.h"
#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/prefs/Prefs.h"

namespace DataManagementX {

/// A record's text parsed, but is not a valid record (or is not JSON at all).
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
class DataBase {
public:
    /// Shown when an unreadable record was set aside and a new one started.
    static constexpr const char* RecoveredNotice =
        "Your saved progress could not be read, so a new game begins. The old save was kept.";

    /// The shared record, loaded on first use; an unreadable stored record is recovered from
    /// (LoadOrRecover). Throws only when the cipher settings themselves are broken.
    static T& Instance() {
        if (!m_Data) LoadOrRecover();
        return *m_Data;
    }

    /// Load(), except that a stored record that cannot be decoded or parsed is moved to
    /// SetAsideKey() (never deleted), reported in the log and by one toast, and replaced by a new
    /// saved record. The set-aside entry and the new record are committed together.
    static void LoadOrRecover() {
        try {
            Load();
        } catch (const tf::CryptoError& e) {
            Recover(e);
        } catch (const RecordError& e) {
            Recover(e);
        }
    }

    /// The first free key of "<key>_UNREADABLE", "<key>_UNREADABLE_2", ...: a second unreadable
    /// record never overwrites the first one kept aside.
    static std::string SetAsideKey() {
        const std::string base = Data_Key() + "_UNREADABLE";
        std::string key = base;
        for (int n = 2; tf::Prefs::HasKey(key); ++n) key = base + "_" + std::to_string(n);
        return key;
    }

    /// Replaces the shared record with the stored one, or creates and saves a new record when the
    /// store has none. Unsaved changes of the record in memory are dropped.
    static void Load() {
        m_Data.reset();
        const std::string key = Data_Key();
        if (tf::Prefs::HasKey(key)) {
            T loaded = T::FromJson(DataEncryption::AESDecryption(tf::Prefs::GetString(key)));
            m_Data = std::make_unique<T>(std::move(loaded));
            tf::Log::Info(key + " _______ Loaded");
        } else {
            tf::Log::Info(key + " _______ Not Found!");
            m_Data = std::make_unique<T>();
            Save();
        }
    }

    /// Writes the shared record to the store and commits the store. A record loaded with values
    /// outside the ranges is written as it is: a save must not lose the rest of the progress.
    static void Save() {
        const T& data = Instance();
        const std::string key = Data_Key();
        tf::Prefs::SetString(key, DataEncryption::AESEncryption(data.ToJson()));
        // Committed at once: progress is saved only at rare moments, and a later crash or kill
        // must not take an unlocked level with it.
        tf::Prefs::Save();
        tf::Log::Info(key + " _______ Saved");
    }

    /// Deletes the store entry, if any; the record in memory stays, so a later Save() restores it.
    static void Clear_Data() {
        const std::string key = Data_Key();
        if (tf::Prefs::HasKey(key)) tf::Prefs::DeleteKey(key);
    }

    /// Makes `value` the shared record and saves it. An invalid record changes nothing (RecordError).
    static void Override_Data(T value) {
        value.Validate();
        m_Data = std::make_unique<T>(std::move(value));
        Save();
    }

    /// Forgets the shared record without touching the store (tools and tests that reopen stores).
    static void Unload() { m_Data.reset(); }
    /// True while a record is in memory.
    static bool IsLoaded() { return m_Data != nullptr; }

private:
    static std::string Data_Key() { return std::string(T::FullName) + "_DATA_KEY"; }

    static void Recover(const std::exception& error) {
        // With broken cipher settings every record looks unreadable: setting it aside would lose
        // a good one, so the error stands.
        if (!DataEncryption::ValidateSettings().empty()) throw;
        const std::string key = Data_Key();
        const std::string aside = SetAsideKey();
        // Kept as it was, whatever its type: an integer put there by anything else stays one.
        const auto& entries = tf::Prefs::Store().Entries();
        if (const auto it = entries.find(key); it != entries.end())
            std::visit([&](const auto& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                    tf::Prefs::SetString(aside, value);
                else
                    tf::Prefs::SetInt(aside, value);
            }, it->second);
        tf::Log::Error(key + ": the stored record cannot be read (" + error.what() + "); kept as " + aside +
                       ", a new record starts");
        m_Data = std::make_unique<T>();
        Save();
        Korvo::Utils::AndroidNativeX::ShowToast(RecoveredNotice, true);
    }

    static std::unique_ptr<T> m_Data;
};

// A pointer, and defined outside the class: T derives from DataBase<T>, so it is incomplete here.
template <class T>
std::unique_ptr<T> DataBase<T>::m_Data;

}  // namespace DataManagementX
