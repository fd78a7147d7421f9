#pragma once
// The persisted-record base: one shared in-memory instance of T per run, stored encrypted under
// "<T's full name>_DATA_KEY" in the preferences store.
//
// T provides `static constexpr std::string_view FullName`, a parameterless constructor,
// `std::string ToJson() const`, `static T FromJson(std::string_view)` and `void Validate() const`.
// Decoding and parsing errors reach the caller as exceptions (tf::CryptoError, RecordError);
// the shared record then stays none and the stored entry is left as it was.

#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/DataEncryption.h"
#include "platform/core/Log.h"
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
    /// The shared record, loaded on first use. Throws what Load() throws.
    static T& Instance() {
        if (!m_Data) Load();
        return *m_Data;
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

    /// Writes the shared record to the store and commits the store. A record outside its ranges
    /// is refused (RecordError) rather than stored, since it could never be read back.
    static void Save() {
        const T& data = Instance();
        data.Validate();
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

    static std::unique_ptr<T> m_Data;
};

// A pointer, and defined outside the class: T derives from DataBase<T>, so it is incomplete here.
template <class T>
std::unique_ptr<T> DataBase<T>::m_Data;

}  // namespace DataManagementX
