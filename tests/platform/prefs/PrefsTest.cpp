/*
 * Tests PrefsStore and the static Prefs facade against real files in temporary folders. Most tests
 * write through one store, let it go out of scope, and open a second one on the same folder, so
 * that the checks see what reached the file and not what the first store held in memory. The
 * facade keeps its open store for the whole process, so its test closes it after each phase. The
 * last test changes environment variables and puts them back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sqlite3.h>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"

namespace {

using tf::PrefsStore;
using tftest::TempDir;

// Keys and values that would break a statement spliced together from text.
const std::string Hostile = "x'); DROP TABLE entries; --\"\n\t";
// The explicit length keeps the NUL inside the string; built from the literal alone it would end
// after "a".
const std::string WithNul = std::string("a\0b", 3);

TEST(PrefsStore, TypedEntriesReadBackAfterReopening) {
    TempDir dir;
    {
        auto store = PrefsStore::Open(dir.Path());
        ASSERT_TRUE(store->IsPersistent());
        store->SetString("MUSIC_KEY", "True");
        store->SetString("EMPTY", "");
        store->SetString("NUMERIC_TEXT", "12");  // must stay text
        store->SetString(Hostile, Hostile);
        store->SetString(WithNul, WithNul);
        store->SetInt("ADS_REMOVED", 1);
        store->SetInt("MIN", LLONG_MIN);
        store->SetInt("MAX", LLONG_MAX);
        // Setting a key again with the other type replaces both value and type, tested in both
        // directions.
        store->SetInt("TURNS_TEXT", 5);
        store->SetString("TURNS_TEXT", "now text");
        store->SetString("TURNS_INT", "was text");
        store->SetInt("TURNS_INT", -3);
        store->SetInt("GONE", 9);
        store->DeleteKey("GONE");
        ASSERT_TRUE(store->Save());
        EXPECT_FALSE(store->HasPendingChanges());
    }
    auto store = PrefsStore::Open(dir.Path());
    // Eleven different keys were set above and GONE was deleted again, which leaves ten.
    EXPECT_EQ(store->Entries().size(), 10u);

    // A getter asked for the wrong type returns its fallback and converts nothing: NUMERIC_TEXT
    // holds "12", yet GetInt gives -1. EMPTY gives "" and not "fb", so a stored empty text stays
    // distinct from an absent key.
    const struct {
        std::string key;
        bool present;
        std::string text;  // GetString with fallback "fb"
        long long number;  // GetInt with fallback -1
    } rows[] = {
        {"MUSIC_KEY", true, "True", -1},
        {"EMPTY", true, "", -1},
        {"NUMERIC_TEXT", true, "12", -1},
        {Hostile, true, Hostile, -1},
        {WithNul, true, WithNul, -1},
        {"ADS_REMOVED", true, "fb", 1},
        {"MIN", true, "fb", LLONG_MIN},
        {"MAX", true, "fb", LLONG_MAX},
        {"TURNS_TEXT", true, "now text", -1},
        {"TURNS_INT", true, "fb", -3},
        {"GONE", false, "fb", -1},
        {"NEVER_SET", false, "fb", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store->HasKey(row.key), row.present);
        EXPECT_EQ(store->GetString(row.key, "fb"), row.text);
        EXPECT_EQ(store->GetInt(row.key, -1), row.number);
    }
}

TEST(PrefsStore, SetsAreVisibleAtOnceButOnlySavedOnesReachTheFile) {
    TempDir dir;
    {
        auto store = PrefsStore::Open(dir.Path());
        store->SetInt("SAVED", 1);
        store->SetInt("DOOMED", 1);
        ASSERT_TRUE(store->Save());
        // One pending change of each kind after the save: a new key, a deletion and an overwrite.
        // None of them may show up when the folder is opened again, so SAVED must still read 1
        // there.
        store->SetInt("UNSAVED", 2);
        store->DeleteKey("DOOMED");
        store->SetInt("SAVED", 7);
        EXPECT_EQ(store->GetInt("UNSAVED"), 2);
        EXPECT_FALSE(store->HasKey("DOOMED"));
        EXPECT_TRUE(store->HasPendingChanges());
    }  // closed without saving: a crash from the file's point of view
    auto store = PrefsStore::Open(dir.Path());
    EXPECT_EQ(store->GetInt("SAVED"), 1);
    EXPECT_TRUE(store->HasKey("DOOMED"));
    EXPECT_FALSE(store->HasKey("UNSAVED"));

    store->DeleteKey("DOOMED");
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(PrefsStore::Open(dir.Path())->HasKey("DOOMED"));
}

// Two folder levels are missing, and the file has to exist right after Open, before any Save.
TEST(PrefsStore, CreatesTheDataFolder) {
    TempDir dir;
    const auto nested = dir.Path() / "a" / "b";
    auto store = PrefsStore::Open(nested);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(std::filesystem::exists(nested / PrefsStore::FileName));
}

// Builds a real store with enough entries to span several pages.
std::string MakeDatabaseBytes(const std::filesystem::path& dir) {
    {
        auto store = PrefsStore::Open(dir);
        // 200 values of 100 characters make at least 20,000 bytes, well over the 8192 that the
        // caller needs for its page damage.
        for (int i = 0; i < 200; ++i) store->SetString("KEY_" + std::to_string(i), std::string(100, 'v'));
        store->Save();
    }
    return tftest::ReadFile(dir / PrefsStore::FileName);
}

// A sound SQLite file of some other program: ours only by its name.
std::string ForeignDatabaseBytes(const std::filesystem::path& dir) {
    const auto file = dir / "foreign.sqlite";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE photos (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO photos (name) VALUES ('reef')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return tftest::ReadFile(file);
}

TEST(PrefsStore, UnusableFilesAreReportedLeftAloneAndReplacedByMemory) {
    TempDir source;
    const std::string database = MakeDatabaseBytes(source.Path());
    ASSERT_GT(database.size(), 8192u);
    std::string badHeader = database;
    // Changes one byte of the signature that SQLite expects at the start of a file, and keeps the
    // length.
    badHeader.replace(0, 6, "SQLitX");
    std::string badPages = database;
    // Overwrites bytes 4104 to 8191, which is the second page at 4096 bytes a page, except for its
    // first 8 bytes. The file header in the first page stays intact, so the signature alone can't
    // reveal this damage.
    for (std::size_t i = 4096 + 8; i < 8192; ++i) badPages[i] = static_cast<char>(0xA5);

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text file", "player=shark\nscore=12\n"},
        {"random bytes", std::string(3000, '\x7f')},
        {"another program's database", ForeignDatabaseBytes(source.Path())},
        {"damaged header", badHeader},
        {"damaged pages", badPages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the count of directory entries at the end covers this
        // case alone.
        TempDir dir;
        const auto file = dir.Path() / PrefsStore::FileName;
        tftest::WriteFile(file, c.bytes);

        // The capture has to exist before Open, because the error is logged while opening.
        tf::LogCapture log;
        auto store = PrefsStore::Open(dir.Path());
        EXPECT_EQ(log.Count(tf::LogLevel::Error, "prefs: "), 1);
        EXPECT_EQ(log.Count("left untouched"), 1);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_TRUE(store->Entries().empty());

        store->SetString("MUSIC_KEY", "False");
        EXPECT_EQ(store->GetString("MUSIC_KEY"), "False");
        EXPECT_FALSE(store->Save());
        // Destroys the store before the comparison, so that a write made on closing would be
        // caught as well.
        store.reset();
        EXPECT_EQ(tftest::ReadFile(file), c.bytes);
        // The one entry allowed is the file written above; anything the store left beside it would
        // raise the count to 2.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no journal files";
    }
}

TEST(PrefsStore, ReadOnlyOpeningNeverCreatesOrWrites) {
    TempDir dir;
    auto missing = PrefsStore::OpenReadOnly(dir.Path() / "nothing");
    EXPECT_TRUE(missing->Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "nothing"));

    {
        auto store = PrefsStore::Open(dir.Path());
        store->SetInt("A", 1);
        store->Save();
    }
    const std::string before = tftest::ReadFile(dir.Path() / PrefsStore::FileName);
    auto reader = PrefsStore::OpenReadOnly(dir.Path());
    EXPECT_EQ(reader->GetInt("A"), 1);
    // Setting a value on a read-only store is no error in itself; the refusal comes from Save,
    // which returns false.
    reader->SetInt("A", 2);
    EXPECT_FALSE(reader->Save());
    reader.reset();
    EXPECT_EQ(tftest::ReadFile(dir.Path() / PrefsStore::FileName), before);
    EXPECT_EQ(PrefsStore::Open(dir.Path())->GetInt("A"), 1);
}

TEST(Prefs, FacadeSavesOnCloseAndFallsBackToMemoryBeforeOpen) {
    TempDir dir;
    tf::Prefs::Open(dir.Path());
    tf::Prefs::SetInt("POLICY_ACCEPTED", 1);
    tf::Prefs::SetString("MUSIC_KEY", "True");
    // No Save was called before this, so the values read back further down got into the file
    // through Close.
    tf::Prefs::Close();
    EXPECT_FALSE(tf::Prefs::IsOpen());

    {
        tf::LogCapture log;
        EXPECT_FALSE(tf::Prefs::HasKey("POLICY_ACCEPTED"));  // not opened: a fresh memory store
        EXPECT_EQ(log.Count(tf::LogLevel::Warning, "prefs: used before Prefs::Open"), 1);
        // Drops the memory store that HasKey brought into use, so that the Open below starts from
        // the closed state.
        tf::Prefs::Close();
    }

    tf::Prefs::Open(dir.Path());
    EXPECT_EQ(tf::Prefs::GetInt("POLICY_ACCEPTED"), 1);
    EXPECT_EQ(tf::Prefs::GetString("MUSIC_KEY"), "True");
    tf::Prefs::DeleteKey("MUSIC_KEY");
    EXPECT_TRUE(tf::Prefs::Save());
    tf::Prefs::Close();
    EXPECT_FALSE(PrefsStore::Open(dir.Path())->HasKey("MUSIC_KEY"));
}

TEST(Prefs, DefaultDataDirFollowsTheXdgRules) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copies the text, since the pointer from getenv may no longer be valid after setenv. From
    // here on the pointer only tells whether the variable was set at all.
    const std::string xdgCopy = savedXdg ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    const std::string homeCopy = savedHome ? savedHome : "";

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(tf::Prefs::DefaultDataDir(), "/data/xdg/tidefang");
    // A relative path is ignored as if the variable were unset, so the result comes from HOME, the
    // same as after the unsetenv below.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(tf::Prefs::DefaultDataDir(), "/home/player/.local/share/tidefang");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(tf::Prefs::DefaultDataDir(), "/home/player/.local/share/tidefang");

    // XDG_DATA_HOME is already unset at this point and needs no else branch, while HOME was given
    // a value above and must be removed if it had none. The checks use EXPECT and not ASSERT, so a
    // failed one still lets the test get here.
    if (savedXdg) setenv("XDG_DATA_HOME", xdgCopy.c_str(), 1);
    if (savedHome) setenv("HOME", homeCopy.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
