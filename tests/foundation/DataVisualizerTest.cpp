/*
 * Loads small scenes that hold a DataVisualizer and checks when the record it carries replaces the
 * stored progress. VisualizerScene builds the scene text, the fixture starts each test with a new
 * preferences folder and no record in memory, and RecordReader notes what the progress record
 * looks like while the scene is still being created. Results are then read from the record in
 * memory, the preferences entry and the component's own m_GameData.
 */
#include <gtest/gtest.h>

#include "foundation/DataVisualizer.h"
#include "foundation/ProgressFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"
#include "support/RuntimeFixture.h"

namespace {

using DataManagementX::DataVisualizer;
using tftest::Progress;
using tftest::ProgressKey;

// An ordinary component that reads the progress record as soon as it is created.
class RecordReader : public tf::Component {
    TF_COMPONENT(RecordReader)
public:
    // Static because the scene creates the component by its type name and the tests hold no
    // pointer to it. It outlives a test, so SetUp has to clear it.
    static inline bool seenModeTwoOpen = false;

protected:
    void OnCreate() override { seenModeTwoOpen = Progress::Instance().GameplayModes[2].IsUnlocked; }
};

const char* OpenModes =
    R"({"SelectedMode":2,"GameplayModes":[{"SelectedLevel":0,"LevelsUnlocked":4,"IsUnlocked":true},)"
    R"({"SelectedLevel":0,"LevelsUnlocked":0,"IsUnlocked":true},{"SelectedLevel":0,"LevelsUnlocked":0,"IsUnlocked":true}]})";

// The reader is listed first on purpose: the override must still come before it, so the order of
// objects in the scene cannot explain a pass. The record is pasted in unquoted and must itself be
// JSON.
std::string VisualizerScene(const std::string& id, bool overrideOnAwake, const std::string& record) {
    return R"({"objects": [{"id": "reader", "components": [{"type": "RecordReader"}]},)"
           R"({"id": ")" + id + R"(", "components": [{"type": "DataVisualizer", "OverrideData_OnAwake": )" +
           (overrideOnAwake ? "true" : "false") + R"(, "m_GameData": )" + record + "}]}]}";
}

class DataVisualizerTest : public tftest::RuntimeFixture {
protected:
    void SetUp() override {
        tftest::RuntimeFixture::SetUp();
        tf::ComponentRegistry::Instance().Register<DataVisualizer>();
        tf::ComponentRegistry::Instance().Register<RecordReader>();
        tf::Settings::Reset();
        // The record lives in static state, so one left by an earlier test would be used in place
        // of what the new folder holds.
        Progress::Unload();
        tf::Prefs::Open(m_Dir.Path());
        RecordReader::seenModeTwoOpen = false;
    }
    void TearDown() override {
        // The runtime goes first, while the record and the store are still in place. The folder is
        // a member and is removed after this method has closed the store.
        tftest::RuntimeFixture::TearDown();
        Progress::Unload();
        tf::Prefs::Close();
    }
    tftest::TempDir m_Dir;
};

TEST_F(DataVisualizerTest, OverridesOnCreationBeforeOrdinaryComponentsAndSurvivesSceneLoads) {
    LoadScene(VisualizerScene("visualizer", true, OpenModes));
    DataVisualizer* visualizer = DataVisualizer::Instance.Get();
    ASSERT_NE(visualizer, nullptr);
    EXPECT_TRUE(RecordReader::seenModeTwoOpen) << "the reader was created after the override";
    const GameData expected = GameData::FromJson(OpenModes);
    EXPECT_EQ(Progress::Instance(), expected);
    // A second store opened on the same folder shows that the override reached the disk and not
    // just memory.
    EXPECT_EQ(GameData::FromJson(DataManagementX::DataEncryption::AESDecryption(
                  tf::PrefsStore::Open(m_Dir.Path())->GetString(ProgressKey))),
              expected);

    // A later scene's copy removes itself and overrides nothing.
    LoadScene(VisualizerScene("copy", true, "{}"));
    Frames(1);
    EXPECT_EQ(DataVisualizer::Instance.Get(), visualizer);
    EXPECT_EQ(runtime->FindById("copy"), nullptr);
    EXPECT_NE(runtime->FindById("visualizer"), nullptr);
    EXPECT_EQ(Progress::Instance(), expected);
}

TEST_F(DataVisualizerTest, WithoutTheSwitchItOnlyShowsTheStoredRecord) {
    GameData stored;
    stored.GameplayModes[0].LevelsUnlocked = 3;
    Progress::Override_Data(stored);
    // Unloading makes the next access read the store, so the reader and Visualize get 3 unlocked
    // levels from there, not the 4 in the scene's record.
    Progress::Unload();

    LoadScene(VisualizerScene("visualizer", false, OpenModes));
    EXPECT_FALSE(RecordReader::seenModeTwoOpen);
    DataVisualizer& visualizer = *DataVisualizer::Instance;
    visualizer.Visualize();
    EXPECT_EQ(visualizer.m_GameData, stored);

    visualizer.m_GameData.GameplayModes[1].IsUnlocked = true;
    visualizer.Override();
    Progress::Unload();
    EXPECT_TRUE(Progress::Instance().GameplayModes[1].IsUnlocked);
}

TEST_F(DataVisualizerTest, BadRecordsAreRefusedWithoutTouchingTheStore) {
    EXPECT_THROW(LoadScene(VisualizerScene("visualizer", true, R"({"SelectedMode":7})")), tf::SceneError);
    EXPECT_FALSE(tf::Prefs::HasKey(ProgressKey));

    // The reader's OnCreate calls Progress::Instance, which stores a new record, so the text
    // compared below is a real entry.
    LoadScene(VisualizerScene("visualizer", false, "{}"));
    const std::string before = tf::Prefs::GetString(ProgressKey);
    DataVisualizer& visualizer = *DataVisualizer::Instance;
    visualizer.m_GameData.SelectedMode = 5;
    tf::LogCapture log;
    // A refusal here is logged and not thrown, unlike the one during the scene load above.
    visualizer.Override();
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "progress: override refused"), 1);
    EXPECT_EQ(tf::Prefs::GetString(ProgressKey), before);
}

}  // namespace
