// Recordings and replays: a recorded run played back ends in the same state, and a recording from
// another version or a damaged one is refused with what is wrong and where.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/Runner.h"
#include "foundation/GameData.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;

// Runs the whole program in process to record and replay play, capturing what it writes to stderr.
// The first test scripts input into a recorded run, plays the recording back and compares the two
// state dumps byte by byte. The second writes recordings with one defect each, or adds a
// conflicting option, and expects exit code 2 with a message naming the cause. Game data lives in
// process memory, so it has to be unloaded between two runs that should start alike.
struct Result {
    int code;
    std::string err;
};

Result RunArgs(const std::vector<std::string>& args) {
    testing::internal::CaptureStderr();
    const int code = tidefang::RunArguments(args);
    return {code, testing::internal::GetCapturedStderr()};
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tidefang-replay-" + std::to_string(::getpid()));
        // Process ids are used again, so a folder left by an earlier run that was cut short is
        // cleared before use.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Level 1 of the gameplay scene: skip the intro, boost, turn the camera with the pad and the
// mouse, bite; every source (the script's gestures, keys, mouse) passes through the queue.
TEST_F(Replay, ARecordedRunPlaysBackToTheSameState) {
    const fs::path data = dir / "data", script = dir / "input.json";
    std::string error;
    ASSERT_TRUE(tidefang::StoreSelection(data, 0, 1, error)) << error;
    // The boost hold runs for 60 frames from frame 20 and the camera drag for 30 from frame 25, so
    // two gestures overlap. The last input ends at about frame 160, well inside the 240 frames
    // recorded.
    std::ofstream(script) << R"({"events": [{"frame": 5, "press": "skipButton"},
        {"frame": 20, "hold": "boostButton", "frames": 60}, {"frame": 25, "drag": "touchPad", "to": [200, -60], "frames": 30},
        {"frame": 90, "key": "Space", "frames": 20}, {"frame": 120, "press": "attackButton"},
        {"frame": 150, "mouse": [30, 5], "frames": 10}]})";

    const auto recorded = RunArgs({"--headless", "--scene", "GamePlay", "--frames", "240", "--input", script.string(),
                                   "--data-dir", data.string(), "--record", (dir / "run.rec").string(), "--dump",
                                   (dir / "recorded.json").string()});
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    GameData::Unload();  // the record stays in memory for a process's run; the replay is another run
    // No scene, frame count, input or data folder is given here: the recording has to supply what
    // the run needs.
    const auto replayed = RunArgs({"--headless", "--replay", (dir / "run.rec").string(), "--dump", (dir / "replayed.json").string()});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    GameData::Unload();
    const std::string a = Read(dir / "recorded.json"), b = Read(dir / "replayed.json");
    // Read gives an empty string for a file that cannot be opened, so two absent dumps would
    // compare equal without this.
    EXPECT_FALSE(a.empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print both dumps in full.
    EXPECT_TRUE(a == b) << "the replay ended in another state";
    EXPECT_NE(Read(dir / "run.rec").find("\"key\":\"Space\""), std::string::npos) << "keys are recorded";
}

TEST_F(Replay, RefusesOtherVersionsDamagedFilesAndOptionsItDecides) {
    // A header good enough to be accepted, so that the cases built on it fail only at what
    // follows. Its version must match the program's, since another version is refused.
    const std::string run =
        R"({"recording":"tidefang","format":1,"version":"1.0.0","scene":"SeaShowcase","seed":1,"screen":[640,360],"prefs":{}})";
    const std::string frame1 = R"({"frame":1,"dt":0.016})", frame2 = R"({"frame":2,"dt":0.016})";
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> extra;
        const char* message;
    } cases[] = {
        {"other version", R"({"recording":"tidefang","format":1,"version":"0.9.0","scene":"SeaShowcase","seed":1,"screen":[640,360],"prefs":{}})" "\n" + frame1,
         {}, "was recorded by tidefang 0.9.0"},
        {"other format", R"({"recording":"tidefang","format":7,"version":"1.0.0"})" "\n" + frame1, {}, "recording format 7"},
        {"not a recording", R"({"events": []})" "\n", {}, "is not a tidefang recording"},
        {"cut line", run + "\n" + R"({"frame":1,"dt":0.0)", {}, "line 2: "},
        {"frames out of order", run + "\n" + frame2 + "\n", {}, "line 2: must be frame 1"},
        {"bad event", run + "\n" + R"({"frame":1,"dt":0.016,"events":[{"key":"Hyper","down":true}]})", {}, "line 2: unknown key"},
        {"no frames", run + "\n", {}, "holds no frames"},
        {"empty", "", {}, "is empty"},
        {"an option it decides", run + "\n" + frame1 + "\n", {"--scene", "Splash"}, "--replay and --scene"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / "bad.rec";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        std::vector<std::string> args = {"--headless", "--replay", file.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = RunArgs(args);
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
}

}  // namespace
}  // namespace tftest
