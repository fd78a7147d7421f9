// Scene loading by name and index, in the background, and what a bad file does at run time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Dump.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;

// Gives each test its own assets directory with a scene list and three scene files, so that loads
// by name or index do not depend on the real assets.
class SceneLoading : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        dir = fs::temp_directory_path() / ("tidefang-scenes-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        // The order gives the index: Menu is 0, Play is 1, Broken is 2.
        Write("list.json", R"({"scenes": ["Menu", "Play", "Broken"]})");
        Write("Menu.json", R"({"objects": [{"id": "menu"}]})");
        Write("Play.json", R"({"objects": [{"id": "play"}, {"id": "kept", "keepAcrossScenes": true}]})");
        // Valid JSON and in the list, so it can be found and read; it is refused when the scene is
        // built, because a scale must be three numbers.
        Write("Broken.json", R"({"objects": [{"id": "x", "scale": 1}]})");
        tf::Settings::SetAssetsDir(dir);
        tf::ResetSceneCaches();
    }
    void TearDown() override {
        // The runtime is shut down while the directory it loads from still exists; the files go
        // last.
        RuntimeFixture::TearDown();
        tf::Settings::SetAssetsDir(TIDEFANG_ASSETS_DIR);
        tf::ResetSceneCaches();
        fs::remove_all(dir);
    }
    // An existing file is replaced, which lets a test put its own Menu or Play in place of the
    // ones from SetUp. The stream closes within the statement, so the file is complete on return.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "scenes" / name) << text; }
    fs::path dir;
};

TEST_F(SceneLoading, LoadsByNameAndIndexAfterTheCurrentFrame) {
    // Takes effect at once: "menu" can be found before any frame has run.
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
    // This object came with Play and stays when Menu replaces it.
    EXPECT_NE(runtime->FindById("kept"), nullptr) << "kept across scenes";
    // Kept objects belong to a scene of their own, listed after the active one.
    EXPECT_EQ(tf::Scenes::LoadedNames(), (std::vector<std::string>{"Menu", "KeepAcrossScenes"}));
}

TEST_F(SceneLoading, ABadSceneAtRunTimeIsLoggedAndTheCurrentOneStays) {
    runtime->LoadSceneNow(tf::SceneFileFor("Menu"), "Menu", 0);
    // Must exist before the loads are asked for, so that it catches their errors.
    tf::LogCapture log;
    tf::Scenes::Load("Broken");
    // A second request in the same frame: both must be tried and each logged once, so the failure
    // of one does not hide the other.
    tf::Scenes::Load("Nowhere");
    Frames(1);
    EXPECT_EQ(tf::Scenes::Active().name, "Menu");
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "objects[0].scale: must be an array of 3 numbers"), 1);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "\"Nowhere\" is not in the scene list"), 1);
}

TEST_F(SceneLoading, BackgroundLoadsWaitForActivation) {
    runtime->LoadSceneNow(tf::SceneFileFor("Menu"), "Menu", 0);
    auto load = tf::Scenes::LoadInBackground("Play");
    // Set before the first frame runs, so the scene cannot become active in between.
    load->allowActivation = false;
    // The file is read on a worker thread: give it real time.
    for (int i = 0; i < 2000 && load->Progress() < 0.9f; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // 0.9 means that the file is read and the scene waits to be activated; the last tenth is the
    // activation.
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    // Extra frames show that the operation stays held back, and is not merely late.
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
    // `reached` is written after the wait, so what it points to must outlive the routine.
    tf::Routine Run(bool* reached) {
        auto load = tf::Scenes::LoadInBackground("Broken");
        // Must resume on failure as well; a load that ends as failed would otherwise leave the
        // routine waiting for good.
        co_await load;
        *reached = load->Failed();
    }
};

TEST_F(SceneLoading, ARoutineCanAwaitABackgroundLoad) {
    bool failedSeen = false;
    auto* loader = tf::CreateObject("loader").AddComponent<Loader>();
    // Keeps the routine's owner from going away with a change of scene.
    tf::KeepAcrossScenes(loader->GetSceneObject());
    tf::LogCapture log;
    loader->StartRoutine(loader->Run(&failedSeen));
    // The bound makes a routine that does not resume fail the test after 2000 rounds instead of
    // hanging it.
    for (int i = 0; i < 2000 && !failedSeen; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(failedSeen) << "a file that cannot load ends the operation as failed";
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "Broken.json"), 1);
}

TEST_F(SceneLoading, NamesOutsideTheListFailAtOnceWithoutTouchingAFile) {
    Write("Stray.json", R"({"objects": [{"id": "stray"}]})");  // a file, but not in the list
    tf::LogCapture log;
    // The second name leads by a path to a file that does exist, so the refusal must come from
    // comparing with the list and not from a failed open.
    for (const char* name : {"Stray", "../scenes/Menu", ""}) {
        SCOPED_TRACE(name);
        auto load = tf::Scenes::LoadInBackground(name);
        ASSERT_NE(load, nullptr);
        // Asked before any frame has run: the operation is already over when it is returned.
        EXPECT_TRUE(load->IsDone());
        EXPECT_TRUE(load->Failed());
        EXPECT_EQ(load->Progress(), 0.0f) << "a failure is not a finished load";
        EXPECT_NE(load->Error().find("is not in the scene list"), std::string::npos) << load->Error();
    }
    // Gives a load that was started by mistake the time to show itself.
    Frames(2);
    EXPECT_EQ(runtime->FindById("stray"), nullptr);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "is not in the scene list"), 3);
}

TEST_F(SceneLoading, AFailedLoadIsDoneButNotComplete) {
    runtime->LoadSceneNow(tf::SceneFileFor("Menu"), "Menu", 0);
    tf::LogCapture log;
    auto load = tf::Scenes::LoadInBackground("Broken");  // read, but refused when built
    Frames(2);
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Failed());
    // A caller cannot wait for progress to reach 1, since a failed load is done without getting
    // there.
    EXPECT_LT(load->Progress(), 1.0f);
    EXPECT_EQ(tf::Scenes::Active().name, "Menu");
}

// Loads "Play" in the background from its first frame, noting what the operation reports in
// every frame; kept across scenes, so it sees the activation.
class BackgroundLoader : public tf::Component {
    TF_COMPONENT(BackgroundLoader)
public:
    std::vector<float> progress;
    int doneFrame = 0;
    // Reflected so that both values appear in the state dump, which is what the runs are compared
    // by.
    static void Reflect(tf::TypeBuilder<BackgroundLoader>& t) {
        t.Field("progress", &BackgroundLoader::progress);
        t.Field("doneFrame", &BackgroundLoader::doneFrame);
    }

protected:
    void OnStart() override { StartRoutine(Run()); }
    tf::Routine Run() {
        auto load = tf::Scenes::LoadInBackground("Play");
        // Done is tested before progress is noted, so the frame that finds the load finished adds
        // no entry.
        while (!load->IsDone()) {
            progress.push_back(load->Progress());
            co_await tf::NextFrame{};
        }
        doneFrame = static_cast<int>(tf::Time::FrameCount());
    }
};

TEST_F(SceneLoading, FixedStepRunsWithABackgroundLoadRepeatExactly) {
    // Registered once, before the loop; the registration has to last through the restarts of the
    // runtime, since Menu names this type in each run.
    tf::ComponentRegistry::Instance().Register<BackgroundLoader>();
    // A scene big enough that reading it takes many of these (instant) frames.
    std::string play = R"({"objects": [{"id": "play"})";
    for (int i = 0; i < 1000; ++i) play += R"(, {"id": "o)" + std::to_string(i) + R"(", "position": [1, 2, 3]})";
    Write("Play.json", play + "]}");
    Write("Menu.json", R"({"objects": [{"id": "loader", "keepAcrossScenes": true, "components": [{"type": "BackgroundLoader"}]}]})");
    std::vector<std::string> dumps;
    for (int run = 0; run < 5; ++run) {
        // The base class is called by name on purpose: this fixture's own TearDown would delete
        // the directory, and its SetUp would write the small Play and Menu files back. The first
        // pass also drops the runtime made by SetUp, so all five runs start alike.
        RuntimeFixture::TearDown();
        RuntimeFixture::SetUp();
        runtime->LoadSceneNow(tf::SceneFileFor("Menu"), "Menu", 0);
        Frames(6);
        dumps.push_back(tf::DumpState(*runtime).dump());
    }
    for (int run = 1; run < 5; ++run) EXPECT_EQ(dumps[run], dumps[0]) << "run " << run + 1;
    const auto dump = tf::Json::parse(dumps[0]);
    EXPECT_EQ(dump["scenes"], tf::Json::array({"Play", "KeepAcrossScenes"}));
    // The kept loader is the last object in the dump, after those of Play.
    const auto& loader = dump["objects"].back()["components"][0]["fields"];
    // Requested in frame 1 and asked at once (which waits for the read); active in frame 2.
    EXPECT_EQ(loader["progress"], tf::Json::array({0.9f}));
    EXPECT_EQ(loader["doneFrame"], 2);
}

}  // namespace
}  // namespace tftest
