/*
 * Follows the progress record through creation, loading, saving, overriding and clearing, and
 * through stored entries that cannot be read. The record is stored as JSON, encrypted and then
 * written as Base64 under one preferences key, while the loaded copy sits in static state. Tests
 * therefore call Unload or NewRun before they check what the store holds. Load and Instance differ
 * on failure: Load throws and leaves the entry alone, while Instance sets an unreadable entry
 * aside and starts a new record, unless the cipher settings themselves are wrong.
 */
#include <gtest/gtest.h>

#include "foundation/DataEncryption.h"
#include "foundation/GameData.h"
#include "foundation/ProgressFixture.h"
#include "platform/android/AndroidDesktop.h"
#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"

namespace {

using DataManagementX::DataEncryption;
using DataManagementX::RecordError;
using tftest::NewRecordJson;
using tftest::NewRecordStored;
using tftest::Progress;
using tftest::ProgressKey;
using tftest::ProgressTest;

// Keeps the order of the messages, so comparing the whole list also shows that nothing else was
// logged.
std::vector<std::string> Messages(const tf::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& r : log.Records()) out.push_back(r.message);
    return out;
}

TEST_F(ProgressTest, FirstRunCreatesAndCommitsANewRecordInTheStoredForm) {
    // The capture has to exist before the first call to Instance, since that call does the
    // creating and logging.
    tf::LogCapture log;
    GameData& data = Progress::Instance();
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"GameData_DATA_KEY _______ Not Found!",
                                                        "GameData_DATA_KEY _______ Saved"}));
    EXPECT_EQ(data, GameData());

    const std::string stored = tf::Prefs::GetString(ProgressKey);
    // The sizes follow from each other: 280 bytes fill 17 blocks of 16 and half of another,
    // padding brings them to 18 blocks or 288 bytes, and Base64 turns each 3 bytes into 4
    // characters, which gives 384.
    EXPECT_EQ(std::string(NewRecordJson).size(), 280u);
    EXPECT_EQ(tf::Base64::Decode(stored).size(), 288u);
    EXPECT_EQ(stored.size(), 384u);
    EXPECT_EQ(stored, NewRecordStored);
    EXPECT_EQ(DataEncryption::AESDecryption(stored), NewRecordJson);
    EXPECT_EQ(StoredOnDisk(), NewRecordStored) << "saved records are committed at once";

    log.Clear();
    // The same address shows that the second call returns the record already in memory.
    EXPECT_EQ(&Progress::Instance(), &data);
    EXPECT_TRUE(log.Records().empty()) << "the record is loaded once per run";
}

TEST_F(ProgressTest, ALaterRunLoadsWhatWasSaved) {
    GameData& data = Progress::Instance();
    data.SelectedMode = 2;
    data.GameplayModes[1].IsUnlocked = true;
    for (int i = 0; i < 3; ++i) data.GameplayModes[static_cast<std::size_t>(i)].LevelsUnlocked = i + 2;
    // SelectedMode is already 2 here, so this writes to the third entry. Set before the selection,
    // it would have gone to the first.
    data.CurrentMode().SelectedLevel = 3;
    // A copy is needed because data refers to the record in memory, which NewRun unloads.
    const GameData expected = data;
    Progress::Save();

    NewRun();
    tf::LogCapture log;
    EXPECT_EQ(Progress::Instance(), expected);
    EXPECT_EQ(Messages(log), std::vector<std::string>{"GameData_DATA_KEY _______ Loaded"});
    EXPECT_EQ(Progress::Instance().CurrentMode().SelectedLevel, 3);
}

TEST_F(ProgressTest, SelectionChangesStayInMemoryUntilTheNextSave) {
    Progress::Instance().SelectedMode = 1;
    // Nothing was saved after the change, so the new run reads the record with SelectedMode 0 that
    // the first call to Instance had stored.
    NewRun();
    EXPECT_EQ(Progress::Instance().SelectedMode, 0);

    Progress::Instance().CurrentMode().SelectedLevel = 2;
    Progress::Load();  // drops the unsaved change
    EXPECT_EQ(Progress::Instance().CurrentMode().SelectedLevel, 0);
}

TEST_F(ProgressTest, RecordsRoundTripAndTheStoredTextDependsOnlyOnTheRecord) {
    // The first record is left as a new one. The others stay within the ranges, up to level 4,
    // because Override_Data validates what it is given.
    std::vector<GameData> records(4);
    records[1].SelectedMode = 1;
    records[1].GameplayModes[1].IsUnlocked = true;
    records[2].GameplayModes[0] = GameModes(true);
    records[2].GameplayModes[0].SelectedLevel = 4;
    records[2].GameplayModes[0].LevelsUnlocked = 4;
    records[3].SelectedMode = 2;
    for (auto& mode : records[3].GameplayModes) {
        mode.IsUnlocked = true;
        mode.LevelsUnlocked = 3;
        mode.SelectedLevel = 1;
    }

    std::vector<std::string> stored;
    for (const GameData& record : records) {
        Progress::Override_Data(record);
        stored.push_back(tf::Prefs::GetString(ProgressKey));
        // Without this, Instance would return the record just set in memory and the stored text
        // would never be decoded.
        Progress::Unload();
        EXPECT_EQ(Progress::Instance(), record);
        EXPECT_EQ(GameData::FromJson(record.ToJson()), record);
        // Encrypting the same record again has to give the same text, which holds because the
        // vector comes from the settings and is not drawn for each save.
        Progress::Override_Data(record);
        EXPECT_EQ(tf::Prefs::GetString(ProgressKey), stored.back()) << "no random element in the stored text";
    }
    // Compares each pair once, six pairs for four records, so no two records share a stored text.
    for (std::size_t i = 0; i < stored.size(); ++i)
        for (std::size_t j = i + 1; j < stored.size(); ++j) EXPECT_NE(stored[i], stored[j]) << i << " " << j;
}

TEST_F(ProgressTest, UndecodableEntriesFailEveryLoadAndStayInPlace) {
    // This text and the next are encrypted properly, so they decrypt and fail only when read as a
    // record: the first is no JSON, the second has text where a number belongs.
    const std::string notJson = DataEncryption::AESEncryption("SelectedMode=1");
    const std::string badRecord = DataEncryption::AESEncryption(R"({"SelectedMode":"9"})");
    std::string badPadding = NewRecordStored;
    // Character 368 of the Base64 text stands for byte 276, and the last block covers bytes 272 to
    // 287. Four characters replace four, so the length still fits whole blocks and decryption gets
    // as far as the padding.
    badPadding.replace(368, 4, "AAAA");  // inside the last cipher block

    // AAAA is good Base64 but decodes to just 3 bytes, less than one 16-byte block, so it gets
    // past the decoder and fails in the cipher.
    const struct {
        const char* name;
        std::string stored;
    } cases[] = {
        {"not Base64", "this is not base64!"},
        {"Base64 of a partial block", "AAAA"},
        {"empty text", ""},
        {"bad padding", badPadding},
        {"not JSON", notJson},
        {"a member of the wrong type", badRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Progress::Unload();
        tf::Prefs::SetString(ProgressKey, c.stored);
        tf::Prefs::Save();
        // The second attempt shows that the first left nothing half loaded and did not repair or
        // remove the entry.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_THROW(Progress::Load(), std::exception);
            EXPECT_FALSE(Progress::IsLoaded());
        }
        EXPECT_EQ(tf::Prefs::GetString(ProgressKey), c.stored);
        EXPECT_EQ(StoredOnDisk(), c.stored);
    }
    // The errors say what failed.
    tf::Prefs::SetString(ProgressKey, "AAAA");
    EXPECT_THROW(Progress::Load(), tf::CryptoError);
    // Decryption succeeds here, so the error comes from reading the record and has a different
    // type from the one above.
    tf::Prefs::SetString(ProgressKey, notJson);
    EXPECT_THROW(Progress::Load(), RecordError);
}

TEST_F(ProgressTest, ClearDataKeepsTheRecordInMemorySoSaveRestoresIt) {
    Progress::Instance().GameplayModes[0].LevelsUnlocked = 2;
    Progress::Save();
    const std::string stored = tf::Prefs::GetString(ProgressKey);

    // This deletes the stored entry alone. The record in memory stays loaded, so Instance neither
    // looks for the entry nor creates a new one, and the next Save writes the 2 unlocked levels
    // back.
    Progress::Clear_Data();
    EXPECT_FALSE(tf::Prefs::HasKey(ProgressKey));
    EXPECT_EQ(Progress::Instance().GameplayModes[0].LevelsUnlocked, 2);
    Progress::Clear_Data();  // nothing left to delete
    EXPECT_FALSE(tf::Prefs::HasKey(ProgressKey));

    Progress::Save();
    EXPECT_EQ(tf::Prefs::GetString(ProgressKey), stored);
    EXPECT_EQ(StoredOnDisk(), stored);
}

TEST_F(ProgressTest, OverrideDataOpensModesAtOnceAndPersistsThem) {
    // Loads a record first, so the override has to replace one that is already in memory.
    Progress::Instance();
    GameData open;
    open.GameplayModes[1].IsUnlocked = true;
    open.GameplayModes[2].IsUnlocked = true;
    Progress::Override_Data(open);
    EXPECT_TRUE(Progress::Instance().GameplayModes[1].IsUnlocked);
    EXPECT_TRUE(Progress::Instance().GameplayModes[2].IsUnlocked);

    NewRun();
    EXPECT_EQ(Progress::Instance(), open);

    GameData bad = open;
    // Valid modes are 0 to 2, so 3 is the first value past them. The refusal has to come before
    // memory or store is touched, which the two checks after the throw confirm.
    bad.SelectedMode = 3;
    const std::string before = tf::Prefs::GetString(ProgressKey);
    EXPECT_THROW(Progress::Override_Data(bad), RecordError);
    EXPECT_EQ(Progress::Instance(), open);
    EXPECT_EQ(tf::Prefs::GetString(ProgressKey), before);
}

// A record that decodes is the player's progress, whatever its values: it loads, nothing is set
// aside, and a save keeps it as it is.
TEST_F(ProgressTest, ARecordOutsideTheRangesLoadsAndSavesAsItIs) {
    // Each of these would be refused by Override_Data. In the fourth, SelectedMode 3 does name an
    // entry, since the list has four, but a valid record has exactly three.
    const std::string cases[] = {
        R"({"SelectedMode":0,"GameplayModes":[{"SelectedLevel":5,"LevelsUnlocked":3,"IsUnlocked":true},{},{}]})",
        R"({"SelectedMode":0,"GameplayModes":[{"SelectedLevel":2,"LevelsUnlocked":5,"IsUnlocked":true},{},{}]})",
        R"({"SelectedMode":0,"GameplayModes":[{"SelectedLevel":0,"LevelsUnlocked":-1,"IsUnlocked":true},{},{}]})",
        R"({"SelectedMode":3,"GameplayModes":[{"LevelsUnlocked":2},{},{},{"IsUnlocked":true}]})",
        R"({"SelectedMode":9,"GameplayModes":[{"LevelsUnlocked":2},{},{}]})",
    };
    for (const std::string& json : cases) {
        SCOPED_TRACE(json);
        // Drops the record of the case before, so that Instance has to read the text stored next.
        NewRun();
        tf::Prefs::SetString(ProgressKey, DataEncryption::AESEncryption(json));
        tf::Prefs::Save();
        tf::LogCapture log;
        EXPECT_EQ(Progress::Instance(), GameData::FromJson(json));
        EXPECT_EQ(log.Count(tf::LogLevel::Error, ""), 0);
        EXPECT_FALSE(tf::Prefs::HasKey("GameData_DATA_KEY_UNREADABLE"));

        // Save writes the record without checking its ranges; a check here would stop such a
        // player from saving at all.
        Progress::Save();
        NewRun();
        EXPECT_EQ(Progress::Instance(), GameData::FromJson(json));
    }
}

TEST_F(ProgressTest, CipherSettingsMustHaveTheirExactLengths) {
    EXPECT_EQ(DataEncryption::ValidateSettings(), "");
    EXPECT_EQ(DataEncryption::key(), "R8TQ2WJ6HC1YP0GA7NE4UK9FD3ZMB5VL");
    EXPECT_EQ(DataEncryption::iv(), "W6KB3TQ0XH8JE2CU");

    // Values are given as JSON text, so they carry their own quotes. The key cases sit one
    // character below and one above the required 32. In the last case the escape stands for a
    // single character, which makes 16 in all, so the length is right and only the ASCII rule can
    // refuse it.
    const struct {
        const char* setting;
        const char* json;
        const char* message;
    } cases[] = {
        {"key", R"("R8TQ2WJ6HC1YP0GA7NE4UK9FD3ZMB5V")", "\"key\" must be exactly 32 characters, got 31"},
        {"key", R"("R8TQ2WJ6HC1YP0GA7NE4UK9FD3ZMB5VLX")", "\"key\" must be exactly 32 characters, got 33"},
        {"iv", R"("")", "\"iv\" must be exactly 16 characters, got 0"},
        {"iv", R"("W6KB3TQ0XH8JE2C\u00e9")", "\"iv\" must be ASCII characters only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Undoes the override of the case before, so that just one setting is wrong at a time.
        tf::Settings::Reset();
        tf::Settings::Override("progress", c.setting, c.json);
        EXPECT_NE(DataEncryption::ValidateSettings().find(c.message), std::string::npos)
            << DataEncryption::ValidateSettings();
        // Encryption refuses wrong settings too, so no record can be written with them.
        EXPECT_THROW(DataEncryption::AESEncryption("{}"), tf::CryptoError);
    }
}

TEST_F(ProgressTest, ARecordIsReadableOnlyWithTheKeyItWasWrittenWith) {
    Progress::Instance();
    tf::Settings::Override("progress", "key", R"("00000000000000000000000000000000")");
    NewRun();
    // The exact error is left open: a wrong key can show up as bad padding or as decrypted text
    // that is no JSON.
    EXPECT_THROW(Progress::Load(), std::exception);
    // Because Load leaves the entry alone, the record can be read again once the old key is back.
    EXPECT_EQ(tf::Prefs::GetString(ProgressKey), NewRecordStored);
}

TEST_F(ProgressTest, AnUnreadableRecordIsKeptAsideOnceAndANewOneStarts) {
    auto bridge = std::make_shared<tf::AndroidDesktop>();
    // A clock that stands still keeps the notice active, so the toasts can be counted across both
    // runs.
    bridge->SetClock([] { return 0.0; });
    tf::AndroidBridge::SetCurrent(bridge);
    const std::string firstBad = "this is not base64!";
    // Unlike the first text, this one decrypts and fails only as a record, so both kinds of
    // unreadable entry go through the recovery.
    const std::string secondBad = DataEncryption::AESEncryption("SelectedMode=9");
    tf::Prefs::SetString(ProgressKey, firstBad);
    tf::Prefs::Save();

    tf::LogCapture log;
    EXPECT_EQ(Progress::Instance(), GameData());
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "kept as GameData_DATA_KEY_UNREADABLE"), 1);
    EXPECT_EQ(StoredOnDisk(), NewRecordStored) << "the new record is committed";
    EXPECT_EQ(tf::PrefsStore::Open(m_Dir.Path())->GetString("GameData_DATA_KEY_UNREADABLE", ""), firstBad);
    ASSERT_EQ(bridge->ActiveToasts().size(), 1u);
    EXPECT_EQ(bridge->ActiveToasts()[0].text, Progress::RecoveredNotice);

    // The new record reads back: nothing more is set aside or told.
    NewRun();
    EXPECT_EQ(Progress::Instance(), GameData());
    EXPECT_EQ(bridge->ActiveToasts().size(), 1u);

    // A later unreadable record goes beside the first one, never over it.
    tf::Prefs::SetString(ProgressKey, secondBad);
    // There is no Save before this: closing the store in NewRun is what carries the new text over
    // to the reopened one.
    NewRun();
    Progress::Instance();
    EXPECT_EQ(tf::Prefs::GetString("GameData_DATA_KEY_UNREADABLE"), firstBad);
    EXPECT_EQ(tf::Prefs::GetString("GameData_DATA_KEY_UNREADABLE_2"), secondBad);
    // The current bridge is global and would otherwise stay set for the tests that follow.
    tf::AndroidBridge::SetCurrent(nullptr);
}

TEST_F(ProgressTest, AnEntryThatIsNoTextIsKeptAsideAsItWas) {
    // An entry of another type counts as unreadable too, although there is no text to decrypt.
    tf::Prefs::SetInt(ProgressKey, 42);
    tf::Prefs::Save();
    EXPECT_EQ(Progress::Instance(), GameData());
    const auto kept = tf::PrefsStore::Open(m_Dir.Path());
    ASSERT_TRUE(kept->HasKey("GameData_DATA_KEY_UNREADABLE"));
    // The entry is moved with its type: it has to be the integer 42 still, not the text 42.
    EXPECT_EQ(kept->Entries().at("GameData_DATA_KEY_UNREADABLE"), tf::PrefsStore::Value(42LL));
}

// With wrong settings a good record looks unreadable. Setting it aside would replace the player's
// progress with a new record, so Instance throws instead, and the entry can be read again when the
// settings are put right.
TEST_F(ProgressTest, BrokenCipherSettingsSetNothingAside) {
    Progress::Instance();
    tf::Settings::Override("progress", "key", R"("short")");
    NewRun();
    EXPECT_THROW(Progress::Instance(), tf::CryptoError);
    EXPECT_EQ(tf::Prefs::GetString(ProgressKey), NewRecordStored);
    EXPECT_FALSE(tf::Prefs::HasKey("GameData_DATA_KEY_UNREADABLE"));
}

}  // namespace
