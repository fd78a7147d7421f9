/*
 * Keeps the preferences in a map in memory and mirrors it to an SQLite file. Opening checks the
 * file and reads the whole table into m_Entries, so the getters never query the database. Sets and
 * deletes change the map and note the key in m_Pending, and Save() writes those keys in one
 * transaction. When the file cannot be used, m_Db stays null and the same map serves as an
 * in-memory store. The static Prefs calls forward to one process-wide store, which has to be
 * opened first for its values to persist.
 */
#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

#include "platform/core/Log.h"

namespace tf {

namespace {

// How long SQLite keeps retrying a lock held by another connection before the statement fails. A
// save can block its caller for about this long.
constexpr int BusyTimeoutMs = 5000;

// The value column has no declared type, so SQLite keeps each value's own storage class and
// never turns the text "12" into a number; the check keeps other classes out.
constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('text', 'integer'))"
    ") WITHOUT ROWID";

// Carries an SQLite failure, or a failed check in CheckOurs, up to Attach and Save, which turn it
// into a log line and a false result.
struct SqlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns one prepared statement. Copying is deleted because two owners would finalize the same
// handle twice.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_Db(db) {
        // SQLite leaves the statement null when preparing fails, so nothing leaks although the
        // destructor does not run after this throw.
        if (sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr) != SQLITE_OK) throw SqlError(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_Stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, std::string_view text) {
        // Indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so the view may end
        // before the statement runs; the explicit size means it needs no terminating zero.
        Check(sqlite3_bind_text(m_Stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    void Bind(int index, long long value) { Check(sqlite3_bind_int64(m_Stmt, index, value)); }
    /// True while a row is available.
    bool Step() {
        const int rc = sqlite3_step(m_Stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // A lock that outlasts the busy timeout also ends here.
        throw SqlError(sqlite3_errmsg(m_Db));
    }
    void Run() {
        while (Step()) {
        }
    }
    // Needed between two uses of one statement: SQLite refuses new bindings until it is reset.
    // Clearing them turns a forgotten Bind into a NULL, which the table rejects, instead of
    // repeating the previous entry's value.
    void Reset() {
        sqlite3_reset(m_Stmt);
        sqlite3_clear_bindings(m_Stmt);
    }
    sqlite3_stmt* Get() const { return m_Stmt; }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw SqlError(sqlite3_errmsg(m_Db));
    }
    sqlite3* m_Db;
    sqlite3_stmt* m_Stmt = nullptr;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // The byte count is asked for after the text, since fetching the text may convert the value.
    // Using it keeps embedded zero bytes; an SQL NULL gives an empty string.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

void Exec(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    statement.Run();
}

}  // namespace

// Uses new because the constructor is private and std::make_unique could not reach it.
std::unique_ptr<PrefsStore> PrefsStore::InMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore()); }

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& dataDir) {
    auto store = InMemory();
    // The result can be ignored: a failed Attach leaves m_Db null, which is the in-memory
    // fallback.
    store->Attach(dataDir, false);
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenReadOnly(const std::filesystem::path& dataDir) {
    auto store = InMemory();
    // Set before the file is looked for, so the store refuses to save even when there is no file.
    // In that case m_Path stays empty too and Save() returns false without a warning.
    store->m_ReadOnly = true;
    std::error_code ec;
    if (std::filesystem::exists(dataDir / FileName, ec)) store->Attach(dataDir, true);
    return store;
}

// Only closes; pending changes are dropped here unless Save() ran before, as Prefs::Close does.
PrefsStore::~PrefsStore() {
    if (m_Db) sqlite3_close_v2(m_Db);
}

namespace {

// Opens the database file; null with `error` set when SQLite cannot.
sqlite3* OpenFile(const std::string& name, int flags, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite normally returns a handle even on failure, and the message lives in it, so it is
        // copied before the handle is closed. Closing a null handle does nothing.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    return db;
}

// Everything up to the entries' read only reads, so that a file that is not ours, or a damaged
// one, is never written to: the checks run before the journal mode or the table is touched.
void CheckOurs(sqlite3* db) {
    {
        Statement check(db, "PRAGMA quick_check");
        std::string verdict;
        if (check.Step()) verdict = ColumnText(check.Get(), 0);
        // No row at all leaves the verdict empty, which fails as well.
        if (verdict != "ok") throw SqlError("integrity check failed: " + verdict);
    }
    // A new file is empty; one of ours has the entries table. Anything else belongs to someone else.
    Statement schema(db, "SELECT type, name FROM sqlite_master");
    bool entries = false, others = false;
    while (schema.Step()) {
        if (ColumnText(schema.Get(), 0) == "table" && ColumnText(schema.Get(), 1) == "entries")
            entries = true;
        else
            others = true;
    }
    // An empty schema passes as a new file, and extra tables beside entries are accepted.
    if (!entries && others) throw SqlError("it holds other tables and no entries table");
}

}  // namespace

bool PrefsStore::Attach(const std::filesystem::path& dataDir, bool readOnly) {
    // Set before anything can fail and kept afterwards: Save() uses a non-empty path to tell a
    // file that could not be used from a store that is in memory by choice.
    m_Path = dataDir / FileName;
    if (!readOnly) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            Log::Error("prefs: cannot create the data folder " + dataDir.string() + " (" + ec.message() +
                       "); preferences are kept in memory only");
            return false;
        }
    }
    std::string error;
    sqlite3* db = OpenFile(m_Path.string(), readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), error);
    if (!db) {
        Log::Error("prefs: cannot open " + m_Path.string() + " (" + error + "); preferences are kept in memory only");
        return false;
    }
    // May run twice for a read-only store, on the normal handle and then on the immutable one,
    // hence the clearing of m_Entries before rows are added.
    const auto read = [&](sqlite3* handle) {
        CheckOurs(handle);
        if (!readOnly) {
            // WAL: a commit is one append and one sync, and readers in other processes never
            // block a save. A kill mid-commit leaves an incomplete frame that is ignored.
            Exec(handle, "PRAGMA journal_mode=WAL");
            Exec(handle, "PRAGMA synchronous=FULL");
            Exec(handle, CreateTable);
        }
        m_Entries.clear();
        // A file that is ours but still empty (made by another process that has not saved yet) reads as no entries.
        Statement has(handle, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'entries'");
        if (!has.Step() || sqlite3_column_int(has.Get(), 0) == 0) return;
        Statement select(handle, "SELECT key, value FROM entries");
        while (select.Step()) {
            std::string key = ColumnText(select.Get(), 0);
            // The stored class picks the variant's type, so the text "12" comes back as a string
            // and the integer 12 as a number.
            if (sqlite3_column_type(select.Get(), 1) == SQLITE_INTEGER)
                m_Entries[std::move(key)] = static_cast<long long>(sqlite3_column_int64(select.Get(), 1));
            else
                m_Entries[std::move(key)] = ColumnText(select.Get(), 1);
        }
    };
    try {
        try {
            read(db);
        } catch (const SqlError&) {
            // On read-only media a WAL file cannot be read without making its shared-memory file.
            // With no write-ahead log beside it nobody is writing, and it can be read as unchanging.
            std::error_code ec;
            if (!readOnly || std::filesystem::exists(m_Path.string() + "-wal", ec)) throw;
            std::string uriError;
            // SQLITE_OPEN_URI is what makes SQLite parse the immutable parameter instead of taking
            // the whole name as a path.
            sqlite3* immutable = OpenFile("file:" + m_Path.string() + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uriError);
            if (!immutable) throw;
            try {
                read(immutable);
            } catch (const SqlError&) {
                sqlite3_close_v2(immutable);
                throw;
            }
            // The first handle is given up only once the second has been read in full. Until then
            // db still names the first one, and the outer handler closes it.
            sqlite3_close_v2(db);
            db = immutable;
        }
    } catch (const SqlError& e) {
        Log::Error("prefs: " + m_Path.string() + " is not a usable preferences database (" + e.what() +
                   "); it is left untouched and preferences are kept in memory only");
        sqlite3_close_v2(db);
        m_Entries.clear();
        return false;
    }
    // Reached only after a complete read, so a non-null m_Db means that the entries were loaded.
    m_Db = db;
    return true;
}

bool PrefsStore::HasKey(std::string_view key) const { return m_Entries.find(key) != m_Entries.end(); }

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = m_Entries.find(key);
    if (it != m_Entries.end())
        if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(fallback);
}

long long PrefsStore::GetInt(std::string_view key, long long fallback) const {
    auto it = m_Entries.find(key);
    if (it != m_Entries.end())
        if (const auto* number = std::get_if<long long>(&it->second)) return *number;
    return fallback;
}

// Records the key and not the value. Save() looks up the current value, so a key set three times
// is written once.
void PrefsStore::Touch(std::string_view key) {
    if (m_Pending.find(key) == m_Pending.end()) m_Pending.emplace(key);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    auto it = m_Entries.find(key);
    if (it == m_Entries.end()) it = m_Entries.emplace(std::string(key), Value{}).first;
    it->second = std::string(value);
    Touch(key);
}

void PrefsStore::SetInt(std::string_view key, long long value) {
    auto it = m_Entries.find(key);
    if (it == m_Entries.end()) it = m_Entries.emplace(std::string(key), Value{}).first;
    it->second = value;
    Touch(key);
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = m_Entries.find(key);
    // A key missing from the map leaves nothing pending. One that was set and deleted before any
    // save stays pending, and its DELETE simply matches no row.
    if (it == m_Entries.end()) return;
    m_Entries.erase(it);
    Touch(key);
}

bool PrefsStore::Save() {
    if (m_Pending.empty()) return true;
    if (!IsPersistent()) {
        // Warns once per store, and not at all for one that is in memory by choice.
        if (!m_Path.empty() && !m_ReportedMemoryOnly) {
            Log::Warning("prefs: changes are not saved: " + m_Path.string() +
                         (m_ReadOnly ? " is open read-only" : " could not be used"));
            m_ReportedMemoryOnly = true;
        }
        return false;
    }
    try {
        // Takes the write lock at once, so any wait for another process happens here and not
        // halfway through the changes.
        Exec(m_Db, "BEGIN IMMEDIATE");
        try {
            Statement upsert(m_Db,
                             "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
            Statement remove(m_Db, "DELETE FROM entries WHERE key = ?1");
            for (const std::string& key : m_Pending) {
                auto it = m_Entries.find(key);
                // Pending but no longer in the map means deleted.
                if (it == m_Entries.end()) {
                    remove.Bind(1, key);
                    remove.Run();
                    remove.Reset();
                    continue;
                }
                upsert.Bind(1, key);
                if (const auto* text = std::get_if<std::string>(&it->second))
                    upsert.Bind(2, std::string_view(*text));
                else
                    upsert.Bind(2, std::get<long long>(it->second));
                upsert.Run();
                upsert.Reset();
            }
            Exec(m_Db, "COMMIT");
        } catch (const SqlError&) {
            // Called directly with its result ignored: SQLite may have rolled back already, and a
            // throw here would replace the error being reported. Both statements are finalized by
            // now, as they belong to the try block.
            sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const SqlError& e) {
        Log::Error("prefs: save to " + m_Path.string() + " failed (" + e.what() + "); changes stay pending");
        return false;
    }
    // Cleared only after the commit, so a failed save is tried again in full by the next one.
    m_Pending.clear();
    return true;
}

// The process-wide store.

namespace {

// A function-local static is built on first use, so early callers find it ready. At exit it is
// destroyed without a save; Prefs::Close must run before that.
std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

}  // namespace

void Prefs::Open(const std::filesystem::path& dataDir) {
    // The old store is saved and closed first, so reopening the same folder reads the values just
    // written.
    Close();
    Current() = PrefsStore::Open(dataDir);
}

void Prefs::OpenReadOnly(const std::filesystem::path& dataDir) {
    Close();
    Current() = PrefsStore::OpenReadOnly(dataDir);
}

void Prefs::OpenInMemory() {
    Close();
    Current() = PrefsStore::InMemory();
}

// The store goes away even if its save fails; Save() has then logged the reason.
void Prefs::Close() {
    if (auto& store = Current()) {
        store->Save();
        store.reset();
    }
}

bool Prefs::IsOpen() { return Current() != nullptr; }

PrefsStore& Prefs::Store() {
    auto& store = Current();
    if (!store) {
        Log::Warning("prefs: used before Prefs::Open; values are kept in memory only");
        // The fallback is kept as the current store, so the warning comes once and IsOpen() is
        // true from here on.
        store = PrefsStore::InMemory();
    }
    return *store;
}

bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
std::string Prefs::GetString(std::string_view key, std::string_view fallback) { return Store().GetString(key, fallback); }
long long Prefs::GetInt(std::string_view key, long long fallback) { return Store().GetInt(key, fallback); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
void Prefs::SetInt(std::string_view key, long long value) { Store().SetInt(key, value); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
bool Prefs::Save() { return Store().Save(); }

std::filesystem::path Prefs::DefaultDataDir() {
    // The XDG rules ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "tidefang";
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        // getpwuid returns storage it may reuse, so the folder is copied into the path at once.
        home = pw->pw_dir;
    } else {
        home = ".";
    }
    return home / ".local" / "share" / "tidefang";
}

}  // namespace tf
