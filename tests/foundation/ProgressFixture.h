#pragma once
// A preferences store on a fresh folder, no progress record in memory and default settings.

#include <gtest/gtest.h>

#include "foundation/GameData.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"

namespace tftest {

using Progress = DataManagementX::DataBase<GameData>;

inline constexpr const char* ProgressKey = "GameData_DATA_KEY";

// The stored form of a new record under the default key and vector, worked out independently
// with the openssl command-line tool.
inline constexpr const char* NewRecordJson =
    R"({"SelectedMode":0,"GameplayModes":[{"SelectedLevel":0,"LevelsUnlocked":0,"IsUnlocked":true},)"
    R"({"SelectedLevel":0,"LevelsUnlocked":0,"IsUnlocked":false},{"SelectedLevel":0,"LevelsUnlocked":0,)"
    R"("IsUnlocked":false}],"CurrentMode":{"SelectedLevel":0,"LevelsUnlocked":0,"IsUnlocked":true}})";
inline constexpr const char* NewRecordStored =
    "hI6F3SY+gkyD4e9mdbWAnAf9QVIU317nhILAtrF3XYaxOPigiQZGcTOOOJHUqETbn0Iu/qQTX2wEfw5ODuvC5VXSr9ta4oOOGK5WMSnp"
    "vVrQJ13emeIxRukTNHtpRlkhY0vGsmk9gR/KvEI1/Y9EnMnXHGv/kbkw38GtbZ4jEiGDGmO67V0kZYADFxkD5bs+liUMpSsJROSQUwYt"
    "v8MC5X3PT3cpDwOc2iFc6WNRm/3RyWRZa9O5ByBWMKT6/4Y4g6SrHSukML7SWGXdtHmGy3MSoIEqfBVQsJO4veyYOIwSdGXthxWLQH4R"
    "fZc+OuWct0YR3TOVJotDi0GlqHWi50FO+Z8aDMmVtTfVeRVmnqMapmI6TWwRkBJXbgqjwTHP";

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        tf::Settings::Reset();
        Progress::Unload();
        tf::Prefs::Open(m_Dir.Path());
    }
    void TearDown() override {
        Progress::Unload();
        tf::Prefs::Close();
        tf::Settings::Reset();
    }
    /// Closes and reopens the process-wide store, as a new run of the game would.
    void NewRun() {
        Progress::Unload();
        tf::Prefs::Close();
        tf::Prefs::Open(m_Dir.Path());
    }
    /// What the file holds, read by a store of its own.
    std::string StoredOnDisk() const { return tf::PrefsStore::Open(m_Dir.Path())->GetString(ProgressKey, "<none>"); }

    TempDir m_Dir;
};

}  // namespace tftest
