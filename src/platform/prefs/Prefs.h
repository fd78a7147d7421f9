#pragma once
// The preferences store: typed entries (string or integer) kept in an SQLite file in the player's
// data folder.
//
// Sets and deletes are visible at once in the process and are written by Save() in one
// transaction, so the file always holds the state before or after a save, never a mix. Several
// processes may share a data folder: SQLite's locks (with a busy timeout) keep it whole, and a
// store opened after another process's save sees the saved values. A file that is not a
// database, or a damaged one, is reported and left as it is; the store then lives in memory only.
//
// Main thread only (like the rest of the game); stores on different folders are independent.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace tf {

class PrefsStore {
public:
    using Value = std::variant<std::string, long long>;

    /// Opens (creating when needed) the store file in `dataDir`, which is created too.
    /// Never fails: problems are logged and give an in-memory store (see IsPersistent).
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& dataDir);
    /// Reads the store of `dataDir` without creating or changing anything (tools). Save() refuses.
    static std::unique_ptr<PrefsStore> OpenReadOnly(const std::filesystem::path& dataDir);
    /// A store that never touches disk (tests, and the fallback for unusable files).
    static std::unique_ptr<PrefsStore> InMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(std::string_view key) const;
    /// The stored string, or `fallback` when the key is missing or holds an integer.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    /// The stored integer, or `fallback` when the key is missing or holds a string.
    long long GetInt(std::string_view key, long long fallback = 0) const;
    /// Replaces the entry, whatever its previous type; written at the next Save().
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, long long value);
    void DeleteKey(std::string_view key);

    /// Writes every pending change in one transaction. Returns true when the file holds them (or
    /// there was nothing to write); on failure the changes stay pending and a line is logged.
    bool Save();

    /// True when the store is backed by a file that Save() can write.
    bool IsPersistent() const { return m_Db != nullptr && !m_ReadOnly; }
    bool HasPendingChanges() const { return !m_Pending.empty(); }
    /// The store file; empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return m_Path; }
    /// Every entry, ordered by key.
    const std::map<std::string, Value, std::less<>>& Entries() const { return m_Entries; }

    static constexpr const char* FileName = "prefs.sqlite";

private:
    PrefsStore() = default;
    bool Attach(const std::filesystem::path& dataDir, bool readOnly);
    void Touch(std::string_view key);

    sqlite3* m_Db = nullptr;
    bool m_ReadOnly = false;
    bool m_ReportedMemoryOnly = false;
    std::filesystem::path m_Path;
    std::map<std::string, Value, std::less<>> m_Entries;
    std::set<std::string, std::less<>> m_Pending;  // keys set or deleted since the last save
};

/// What game code calls: one process-wide store, opened by the runtime at start.
class Prefs {
public:
    /// Opens the store of `dataDir` as the process-wide store (closing any previous one).
    static void Open(const std::filesystem::path& dataDir);
    /// Opens the store of `dataDir` for reading only (tools that only show what is stored).
    static void OpenReadOnly(const std::filesystem::path& dataDir);
    /// Uses an in-memory store (tests).
    static void OpenInMemory();
    /// Saves and closes; a later call without Open() works on a fresh in-memory store.
    static void Close();
    static bool IsOpen();

    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static long long GetInt(std::string_view key, long long fallback = 0);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, long long value);
    static void DeleteKey(std::string_view key);
    static bool Save();

    /// The process-wide store (an in-memory one, with a warning, if nothing was opened).
    static PrefsStore& Store();

    /// `$XDG_DATA_HOME/tidefang`, else `~/.local/share/tidefang`.
    static std::filesystem::path DefaultDataDir();
};

}  // namespace tf
