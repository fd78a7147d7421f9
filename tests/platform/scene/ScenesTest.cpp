// Scene loading by name and index, in the background, and what a bad file does at run time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;

class SceneLoading : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        dir = fs::temp_directory_path() / ("tidefang-scenes-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        Write("list.json", R"({"scenes": ["Menu", "Play", "Broken"]})");
        Write("Menu.json", R"({"objects": [{"id": "menu"}]})");
        Write("Play.json", R"({"objects": [{"id": "play"}, {"id": "kept", "keepAcrossScenes": true}]})");
        Write("Broken.json", R"({"objects": [{"id": "x", "scale": 1}]})");
        tf::Settings::SetAssetsDir(dir);
        tf::ResetSceneCaches();
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        tf::Settings::SetAssetsDir(TIDEFANG_ASSETS_DIR);
        tf::ResetSceneCaches();
        fs::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "scenes" / name) << text; }
    fs::path dir;
};

TEST_F(SceneLoading, LoadsByNameAndIndexAfterTheCurrentFrame) {
    runtime->LoadSceneNow(tf::SceneFileFor("Menu"), "Menu", 0);
    tf::Scenes::Load("Play");
    EXPECT_NE(runtime->FindById("menu"), nullptr) << "the change waits for the next frame";
    Frames(1);
    EXPECT_EQ(runtime->FindById("menu"), nullptr);
    EXPECT_EQ(tf::Scenes::Active().name, "Play");
    EXPECT_EQ(tf::Scenes::Active().index, 1);
    tf::Scenes::Load(0);
    Frames(1);
    EXPECT_EQ(tf::Scenes::Active().name, "Menu");
    EXPECT_NE(runtime->FindById("kept"), nullptr) << "kept across scenes";
    EXPECT_EQ(tf::Scenes::LoadedNames(), (std::vector<std::string>{"Menu", "KeepAcrossScenes"}));
}

TEST_F(SceneLoading, ABadSceneAtRunTimeIsLoggedAndTheCurrentOneStays) {
    runtime->LoadSceneNow(tf::SceneFileFor("Menu"), "Menu", 0);
    tf::LogCapture log;
    tf::Scenes::Load("Broken");
    tf::Scenes::Load("Nowhere");
    Frames(1);
    EXPECT_EQ(tf::Scenes::Active().name, "Menu");
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "objects[0].scale: must be an array of 3 numbers"), 1);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "\"Nowhere\" is not in the scene list"), 1);
}

TEST_F(SceneLoading, BackgroundLoadsWaitForActivation) {
    runtime->LoadSceneNow(tf::SceneFileFor("Menu"), "Menu", 0);
    auto load = tf::Scenes::LoadInBackground("Play");
    load->allowActivation = false;
    // The file is read on a worker thread: give it real time.
    for (int i = 0; i < 2000 && load->Progress() < 0.9f; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    Frames(3);
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(tf::Scenes::Active().name, "Menu") << "held back";
    load->allowActivation = true;
    Frames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(tf::Scenes::Active().name, "Play");
    EXPECT_FALSE(load->Failed());
}

class Loader : public tf::Component {
    TF_COMPONENT(Loader)
public:
    tf::Routine Run(bool* reached) {
        auto load = tf::Scenes::LoadInBackground("Broken");
        co_await load;
        *reached = load->Failed();
    }
};

TEST_F(SceneLoading, ARoutineCanAwaitABackgroundLoad) {
    bool failedSeen = false;
    auto* loader = tf::CreateObject("loader").AddComponent<Loader>();
    tf::KeepAcrossScenes(loader->GetSceneObject());
    tf::LogCapture log;
    loader->StartRoutine(loader->Run(&failedSeen));
    for (int i = 0; i < 2000 && !failedSeen; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(failedSeen) << "a file that cannot load ends the operation as failed";
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "Broken.json"), 1);
}

}  // namespace
}  // namespace tftest
