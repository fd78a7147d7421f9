// The headless runner's command line, exit codes, dump and JSON log.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "app/AuthoringCommands.h"
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/HeadlessRun.h"
#include "app/Runner.h"
#include "app/WindowState.h"
#include "foundation/GameData.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneFile.h"
#include "support/DeviceNodes.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;
// Ends in a slash, so a fixture's file name can be appended directly.
const std::string kFixtures = std::string(TIDEFANG_TEST_DIR) + "/app/fixtures/";

// What one in-process run gives back: its exit code and everything it wrote to stderr.
struct Result {
    int code;
    std::string err;
};

// Runs in-process with a data folder of its own, so the player's store is never touched.
Result RunArgs(std::vector<std::string> args) {
    // The process id keeps test processes that run side by side out of each other's folder.
    const auto data = fs::temp_directory_path() / ("tidefang-runner-data-" + std::to_string(::getpid()));
    // Goes in front of the test's own arguments, so a --data-dir that a test passes comes later on
    // the line and is the one used.
    args.insert(args.begin(), {"--data-dir", data.string()});
    testing::internal::CaptureStderr();
    const int code = tidefang::RunArguments(args);
    fs::remove_all(data);
    return {code, testing::internal::GetCapturedStderr()};
}

// Gives each test an empty folder. The name depends only on the process id, so tests in one
// process reuse it, and the removal in TearDown is what keeps one test's files out of the next.
// Tests that count the folder's entries rely on this.
class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tidefang-runner-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Only builds the path; it does not create the file.
    std::string Path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

// Runs three frames of 0.05 seconds and checks the dump's values against the fixture, then the
// form of the log.
TEST_F(Runner, RunsASceneFileAndWritesTheDumpAndTheLog) {
    const Result r = RunArgs({"--headless", "--scene-file", kFixtures + "Reef.json", "--frames", "3", "--dt", "0.05",
                              "--dump", Path("dump.json"), "--log-json", Path("log.jsonl"), "--seed", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto dump = nlohmann::json::parse(std::ifstream(Path("dump.json")));
    EXPECT_EQ(dump["frame"], 3);
    EXPECT_EQ(dump["timeScale"], 1.0);
    EXPECT_EQ(dump["scenes"], nlohmann::json::array({"Reef"}));
    // Objects are checked by their place in the array, so the fixture's order matters. The third
    // is inactive and must still be in the dump.
    ASSERT_EQ(dump["objects"].size(), 3u);
    const auto& rock = dump["objects"][1];
    EXPECT_EQ(rock["id"], "rock");
    EXPECT_EQ(rock["path"], "Reef/Rock");
    EXPECT_EQ(rock["position"], nlohmann::json::array({2.0, -5.0, 0.0}));
    EXPECT_NEAR(rock["rotation"][1].get<double>(), 90.0, 1e-3);
    EXPECT_EQ(dump["objects"][2]["activeSelf"], false);
    std::ifstream log(Path("log.jsonl"));
    std::string line;
    int lines = 0;
    // Each line must parse as a JSON value of its own, so the log can be read line by line.
    while (std::getline(log, line)) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j.contains("frame") && j.contains("level") && j.contains("message")) << line;
        ++lines;
    }
    EXPECT_GE(lines, 1) << "the scene load is logged";
}

// A scene opened by its file restarts from that file, whether or not the scene list holds it.
TEST_F(Runner, ASceneOpenedByItsFileRestartsFromIt) {
    // One case opens the shipped file; the other opens a copy under a name of its own, so a
    // restart that relied on the scene list would not find it.
    const std::string listed = std::string(TIDEFANG_ASSETS_DIR) + "/scenes/GamePlay.json";
    fs::copy_file(listed, dir / "MyLevels.json");
    const struct {
        std::string file, name;
    } cases[] = {{listed, "GamePlay"}, {Path("MyLevels.json"), "MyLevels"}};
    // The intro is skipped at frame 5, the game paused at 30 and restarted at 40. The run lasts 60
    // frames, which leaves 20 for the scene to load again.
    std::ofstream(Path("restart.json"))
        << R"({"events": [{"frame": 5, "press": "skipButton"}, {"frame": 30, "press": "pauseButton"},
                          {"frame": 40, "press": "pauseRestartButton"}]})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        // Written into the folder that the run opens through --data-dir, and stored anew for each
        // case because both cases share that folder.
        ASSERT_TRUE(tidefang::StoreSelection(Path("data"), 0, 2, error)) << error;
        const Result r = RunArgs({"--headless", "--scene-file", c.file, "--frames", "60", "--input", Path("restart.json"),
                                  "--data-dir", Path("data"), "--log-json", Path("log.jsonl")});
        // The runs share this process, so the game data is unloaded before the next one starts.
        GameData::Unload();
        ASSERT_EQ(r.code, 0) << r.err;
        std::ifstream log(Path("log.jsonl"));
        int loads = 0;
        for (std::string line; std::getline(log, line);) {
            if (line.find("scene: loaded " + c.name) != std::string::npos) ++loads;
            // This message would mean that the restart looked the scene up by its index instead of
            // opening its file.
            EXPECT_EQ(line.find("no scene at index"), std::string::npos) << line;
        }
        // One load at the start and one from the restart.
        EXPECT_EQ(loads, 2) << "the restart reloads the scene";
    }
}

// Without --seed a fixed-step run still repeats: the creatures' random starts come from seed 0.
TEST_F(Runner, AFixedStepRunWithoutASeedRepeats) {
    std::string error;
    ASSERT_TRUE(tidefang::StoreSelection(Path("data"), 0, 1, error)) << error;
    std::string dumps[2];
    // Both runs use the same arguments and the same data folder; only the dump's name differs.
    for (int run = 0; run < 2; ++run) {
        const std::string dump = Path(run == 0 ? "first.json" : "second.json");
        const Result r = RunArgs({"--headless", "--scene", "GamePlay", "--frames", "120", "--data-dir", Path("data"), "--dump", dump});
        GameData::Unload();
        ASSERT_EQ(r.code, 0) << r.err;
        std::ifstream in(dump);
        dumps[run].assign(std::istreambuf_iterator<char>(in), {});
    }
    // Without this, two dumps that could not be read would both be empty and compare as equal.
    EXPECT_FALSE(dumps[0].empty());
    // Compared inside EXPECT_TRUE so that a failure prints the message and not two whole dumps.
    EXPECT_TRUE(dumps[0] == dumps[1]) << "two runs of the same command differ";
}

// Half a second in steps of 0.1 is five frames, so the dump must say frame 5, however long the run
// took in real time.
TEST_F(Runner, SecondsCountGameTime) {
    ASSERT_EQ(RunArgs({"--headless", "--scene-file", kFixtures + "Reef.json", "--seconds", "0.5", "--dt", "0.1",
                       "--dump", Path("dump.json")}).code, 0);
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(Path("dump.json")))["frame"], 5);
}

// No scene is named, so this also checks that the default is Splash.
TEST_F(Runner, TheShippedStartSceneRuns) {
    const Result r = RunArgs({"--headless", "--frames", "10", "--dump", Path("dump.json")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(Path("dump.json")))["scenes"][0], "Splash");
}

// Goes by the files in the folder and not by the scene list, so a scene that the list leaves out
// is run as well.
TEST_F(Runner, EveryShippedSceneLoadsAndRunsWithoutErrors) {
    for (const auto& entry : fs::directory_iterator(std::string(TIDEFANG_ASSETS_DIR) + "/scenes")) {
        // list.json lies in the same folder but is the list of names, not a scene.
        if (entry.path().extension() != ".json" || entry.path().filename() == "list.json") continue;
        SCOPED_TRACE(entry.path().string());
        const Result r = RunArgs({"--headless", "--scene-file", entry.path().string(), "--frames", "30", "--log-json", Path("log.jsonl")});
        ASSERT_EQ(r.code, 0) << r.err;
        std::ifstream log(Path("log.jsonl"));
        // An exit code of 0 is not enough: an error that was only logged fails the test too.
        for (std::string line; std::getline(log, line);)
            EXPECT_NE(nlohmann::json::parse(line)["level"], "error") << line;
    }
}

// Exit code 2 stands for input that is refused, as against 1 for a run whose outputs could not be
// written.
TEST_F(Runner, BadInputExitsWithTwoAndOneLineNamingWhatWasWrong) {
    // Each row holds the arguments and the whole expected line without its newline. The number
    // rows take one fault each: zero, a word, too large for a signed 64-bit integer, a fraction,
    // an exponent. The capture size is tried with both sides too large, then with only the width,
    // then with only the height, so a check of one side alone would not pass.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--frames", "0"}, "tidefang: --frames: must be 1 or more"},
        {{"--frames", "ten"}, "tidefang: --frames: \"ten\" is not a number"},
        {{"--frames", "1e30"}, "tidefang: --frames: \"1e30\" is too large (at most 9223372036854775807)"},
        {{"--frames", "2.5"}, "tidefang: --frames: \"2.5\" is not a whole number"},
        {{"--frames", "3e2"}, "tidefang: --frames: \"3e2\" must be written in digits"},
        {{"--seed", "-1"}, "tidefang: --seed: \"-1\" is too small (at least 0)"},
        {{"--dt"}, "tidefang: --dt: needs a value"},
        {{"--bogus"}, "tidefang: --bogus: unknown option (see --help)"},
        {{"--digest", "all"}, "tidefang: --digest: must be frame or objects"},
        {{"--headless", "--scene", "Atlantis"}, "tidefang: --scene: \"Atlantis\" is not in the scene list"},
        {{"--headless", "--scene-file", kFixtures + "BadScene.json"},
         "tidefang: " + kFixtures + "BadScene.json: objects[1].position[1]: must be a number, not string"},
        {{"--headless", "--scene-file", kFixtures + "Reef.json", "--input", kFixtures + "BadInput.json"},
         "tidefang: " + kFixtures + "BadInput.json: events[1].touch: must be \"down\", \"move\" or \"up\""},
        {{"--headless", "--scene-file", kFixtures + "Missing.json"}, "tidefang: " + kFixtures + "Missing.json: cannot be read (No such file or directory)"},
        // A picture that memory or the GL cannot give is refused before anything runs.
        {{"--headless", "--scene-file", kFixtures + "Reef.json", "--window", "16384x16384", "--capture", "big.png@1"},
         "tidefang: --window: 16384x16384 is too large to capture; an offscreen picture is at most 8192 pixels a side"},
        {{"--headless", "--scene-file", kFixtures + "Reef.json", "--window", "16384x64", "--capture", "big.png@1"},
         "tidefang: --window: 16384x64 is too large to capture; an offscreen picture is at most 8192 pixels a side"},
        {{"--headless", "--scene-file", kFixtures + "Reef.json", "--window", "64x16384", "--capture", "big.png@1"},
         "tidefang: --window: 64x16384 is too large to capture; an offscreen picture is at most 8192 pixels a side"},
        {{"--capture", "shot.png"}, "tidefang: --capture: \"shot.png\" is not FILE@FRAME or FILE@EVENT"},
        {{"--capture", "shot.png@shown:"}, "tidefang: --capture: \"shot.png@shown:\" does not say what to wait for"},
        // An event's frame plus frames that no run reaches would overflow.
        {{"--capture", "shot.png@log:ready+0"}, "tidefang: --capture: the frames after an event must be 1 to 1000000000, not 0"},
        {{"--headless", "--frames", "1", "--capture", "x.png@scene:Splash+9223372036854775807"},
         "tidefang: --capture: the frames after an event must be 1 to 1000000000, not 9223372036854775807"},
        {{"--headless", "--frames", "1", "--capture", "x.png@scene:Splash+99999999999999999999"},
         "tidefang: --capture: the frames after an event must be 1 to 1000000000, not 99999999999999999999"},
        {{"--headless", "--frames", "1", "--capture", "x.png@scene:Splash+1000000001"},
         "tidefang: --capture: the frames after an event must be 1 to 1000000000, not 1000000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = RunArgs(c.args);
        EXPECT_EQ(r.code, 2);
        // Compares all of stderr, so a second line of complaint fails the case as well.
        EXPECT_EQ(r.err, c.message + "\n");
    }
}

// Files written by hand for the cases below; returns the path.
std::string WriteFile(const fs::path& file, const std::string& text) {
    // Makes the parent folders, so a test can write into a tree that does not exist yet. The file
    // is written as binary, and a NUL or a stray byte in the text reaches it unchanged.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

// Gives an empty string when the file cannot be opened, so a caller that must tell missing from
// empty has to check for itself.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Values that parse but do not fit, broken text, and paths of the wrong kind. Each must be refused
// with the place of the fault, and the positions are worked out from the exact text of the rows.
TEST_F(Runner, HostileInputIsRefusedWithWhatAndWhere) {
    const std::string reef = kFixtures + "Reef.json";
    // 100000 opening brackets and as many closing ones. Five levels are already open where this is
    // inserted, and its first bracket is at column 75. Its 252nd bracket is therefore level 257,
    // the first beyond the limit of 256, at column 74 + 252 = 326.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string scene = Path("s.json");
    // Leaves the object open and is 25 characters long; each row adds a member and the closing
    // brackets. In the first row the number 1e400 starts at column 42, the column that the message
    // names.
    const std::string objectWith = R"({"objects": [{"id": "a", )";
    // 1e400 is too large for a double and fails in the parser, which knows only line and column.
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so it is refused
    // later, with the path of the member.
    const struct {
        std::string name;
        std::string text;  // written to `scene` first when not empty
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"a double out of range", objectWith + R"("position": [0, 1e400, 0]}]})", {"--scene-file", scene},
         scene + ": a number out of range at line 1, column 42"},
        {"a float out of range", objectWith + R"("position": [0, 1e39, 0]}]})", {"--scene-file", scene},
         scene + ": objects[0].position[1]: value 1e+39 is out of range for a float"},
        {"text after a NUL", std::string(R"({"objects": []})") + '\0' + "{garbage", {"--scene-file", scene},
         scene + ": holds a NUL byte at line 1, column 16"},
        {"deep nesting", objectWith + R"("components": [{"type": "Camera", "fieldOfView": )" + deep + "}]}]}",
         {"--scene-file", scene}, scene + ": nests arrays and objects deeper than 256 levels at line 1, column 326"},
        {"a prefab outside the prefabs folder", objectWith + R"("prefab": "/etc/hostname"}]})", {"--scene-file", scene},
         scene + ": objects[0].prefab: \"/etc/hostname\" is not a prefab name (letters, digits, '_' and '-')"},
        {"a folder as the ad behaviour", "", {"--scene-file", reef, "--ads", dir.string()}, dir.string() + ": is a folder, not a file"},
        {"a folder as the scene", "", {"--scene-file", dir.string()}, dir.string() + ": is a folder, not a file"},
        {"a tiny frame duration", "", {"--scene-file", reef, "--dt", "1e-300"}, "--dt: must be at least 0.0001 and at most 1 second"},
        {"endless seconds", "", {"--scene-file", reef, "--seconds", "1e300"}, "--seconds: must be more than 0 and at most 1000000"},
        {"a device model that is not UTF-8", "", {"--scene-file", reef, "--device-model", "Pixel\xff"},
         "--device-model: not valid UTF-8 text"},
        {"a folder as the dump", "", {"--scene-file", reef, "--dump", dir.string()}, "--dump: cannot write " + dir.string() + " (is a folder)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows without text name a folder or a bad option value and do not need the scene file.
        if (!c.text.empty()) WriteFile(scene, c.text);
        std::vector<std::string> args{"--headless", "--frames", "2"};
        // The row's arguments come last, after those that all rows share.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = RunArgs(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "tidefang: " + c.message + "\n");
    }
}

// The same kinds of fault in an input script. The large whole numbers are chosen for what a
// careless conversion would make of them: 1099511627776 is 2 to the 40th and would become finger 0
// in 32 bits, and 18446744073709551615 would become frame -1 as a signed 64-bit number.
TEST_F(Runner, HostileInputScriptsAreRefused) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({"events": [{"frame": 1, "touch": "down", "id": 0, "x": 1e400, "y": 0}]})", "a number out of range at line 1, column 57"},
        {R"({"events": [{"frame": 1, "touch": "down", "id": 0, "x": 1e39, "y": 0}]})", "events[0].x: is out of range for a float"},
        {R"({"events": [{"frame": 1, "touch": "up", "id": 1099511627776}]})", "events[0].id: must be a finger id (0 to 2147483647)"},
        {R"({"events": [{"frame": 18446744073709551615, "key": "back"}]})", "events[0].frame: must be a frame number (1 or more)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string script = WriteFile(dir / "input.json", c.text);
        const Result r = RunArgs({"--headless", "--scene-file", kFixtures + "Reef.json", "--input", script});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "tidefang: " + script + ": " + c.message + "\n");
    }
}

// The files are small and none refers back to itself, so only a limit on the number of objects
// made can stop the load.
TEST_F(Runner, PrefabsThatFanOutAreStoppedAtTheObjectLimit) {
    // Seven levels of ten instances each would be ten million objects.
    const fs::path assets = dir / "assets";
    // Writes P1 to P7. P1 to P6 hold ten instances of the next prefab, and P7 holds ten plain
    // objects.
    for (int level = 1; level <= 7; ++level) {
        std::string objects;
        for (int i = 0; i < 10; ++i) {
            if (i) objects += ", ";
            // At level 1 the first entry is {"id": "p0", "prefab": "P2"}; at level 7 it is {"id":
            // "o0"}.
            objects += level < 7 ? R"({"id": "p)" + std::to_string(i) + R"(", "prefab": "P)" + std::to_string(level + 1) + "\"}"
                                 : R"({"id": "o)" + std::to_string(i) + "\"}";
        }
        WriteFile(assets / "prefabs" / ("P" + std::to_string(level) + ".json"), R"({"objects": [)" + objects + "]}");
    }
    const std::string scene = WriteFile(dir / "Fan.json", R"({"objects": [{"id": "root", "prefab": "P1"}]})");
    const Result r = RunArgs({"--headless", "--assets", assets.string(), "--scene-file", scene, "--frames", "1"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("makes more than 100000 objects"), std::string::npos) << r.err;
    // The assets folder is set for the whole process and --assets changed it. It is put back, and
    // the cached scenes are dropped, so that later tests read the shipped files.
    tf::Settings::SetAssetsDir(TIDEFANG_ASSETS_DIR);
    tf::ResetSceneCaches();
}

// A scene list that cannot be read is the one error reported, not a name missing from it.
TEST_F(Runner, AnUnreadableSceneListIsTheOnlyErrorReported) {
    const fs::path assets = dir / "assets";
    // The first list is valid JSON with a number among the names. The second breaks off after its
    // 20th character, so the fault is reported at column 21.
    const struct {
        const char* list;
        const char* problem;
    } cases[] = {
        {R"({"scenes": ["Splash", 5]})", "scene names must be strings"},
        {R"({"scenes": ["Splash")", "not valid JSON at line 1, column 21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string list = WriteFile(assets / "scenes" / "list.json", c.list);
        // Each list is tried without a scene, where the default must come from the list, and with
        // one that has to be looked up in it.
        for (const std::vector<std::string>& scene : {std::vector<std::string>{}, {"--scene", "Splash"}}) {
            // Drops what an earlier run has cached, so that this run reads the list just written.
            tf::ResetSceneCaches();
            std::vector<std::string> args = {"--headless", "--assets", assets.string(), "--frames", "1"};
            args.insert(args.end(), scene.begin(), scene.end());
            const Result r = RunArgs(args);
            EXPECT_EQ(r.code, 2);
            // The exact match is what shows that no second line about the scene's name follows.
            EXPECT_EQ(r.err, "tidefang: scene: " + list + ": " + c.problem + "\n");
        }
    }
    tf::Settings::SetAssetsDir(TIDEFANG_ASSETS_DIR);
    tf::ResetSceneCaches();
}

TEST_F(Runner, OutputsAreReplacedOnlyByACompleteRun) {
    // A copy inside the test's folder. With the two earlier outputs it makes the three files
    // counted at the end.
    const std::string scene = WriteFile(dir / "s.json", ReadAll(kFixtures + "Reef.json"));
    const std::string dump = WriteFile(dir / "earlier-dump.json", "{\"earlier\": true}\n");
    const std::string log = WriteFile(dir / "earlier-log.jsonl", "{}\n");
    const fs::path data = dir / "data";

    // A refused run leaves earlier outputs and the data folder as they were.
    const Result refused = RunArgs({"--headless", "--scene-file", kFixtures + "BadScene.json", "--dump", dump, "--log-json", log,
                                    "--data-dir", data.string()});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(ReadAll(dump), "{\"earlier\": true}\n");
    EXPECT_EQ(ReadAll(log), "{}\n");
    // The folder was never created before, so its absence shows that the refusal came before the
    // store was opened.
    EXPECT_FALSE(fs::exists(data)) << "nothing runs when the input is bad";

    // A complete run replaces the earlier dump and leaves no temporary file beside it.
    const Result done = RunArgs({"--headless", "--scene-file", scene, "--frames", "2", "--dump", dump});
    ASSERT_EQ(done.code, 0) << done.err;
    EXPECT_EQ(nlohmann::json::parse(ReadAll(dump))["frame"], 2);
    // The scene, the dump and the log. The second run keeps its store in the folder that RunArgs
    // adds, so no data folder is counted here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3) << "no temporary file is left";
}

// /dev/stdout on a pipe leads through /proc/self/fd to "pipe:[N]", which names no file: every
// output is written in place to the pipe's reader. A link of the test's own stands for /dev/stdout.
TEST_F(Runner, EveryOutputReachesAPipeThroughItsDescriptor) {
    // The window is kept small for the row that takes a picture; it is passed to the other runs
    // too.
    const std::vector<std::string> run = {"--headless", "--scene-file", kFixtures + "Reef.json", "--frames", "2", "--window", "64x64"};
    const struct {
        const char* option;
        const char* suffix;
        const char* starts;  // what the reader gets first
    } cases[] = {
        {"--dump", "", "{"}, {"--log-json", "", "{\"frame\""}, {"--record", "", "{"}, {"--capture", "@1", "\x89PNG"}, {"schema", "", "{"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        int ends[2];
        // ends[0] is the reading end and ends[1] the writing end.
        ASSERT_EQ(::pipe(ends), 0);
        const fs::path link = dir / "stdout";
        fs::remove(link);
        // Opening the link leads to the pipe's writing end through this process's own descriptor.
        // That works because the run takes place in the same process.
        fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), link);
        // Read on another thread, because a pipe holds only a limited amount: a longer output
        // would block the run for good if nobody read until it had ended. The loop stops at end of
        // file, when no writing end is open any more.
        auto reader = std::async(std::launch::async, [fd = ends[0]] {
            std::string text;
            char buffer[65536];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
            ::close(fd);
            return text;
        });
        int code;
        std::string err;
        // The schema is written by a command with streams of its own, not by an option of a run,
        // so it is called directly.
        if (std::string(c.option) == "schema") {
            std::ostringstream out, errors;
            code = SchemaCommand({link.string()}, out, errors);
            err = errors.str();
        } else {
            std::vector<std::string> args = run;
            // The suffix belongs to the value: a capture is given as the link's path followed by
            // "@1", the others as the path alone.
            args.insert(args.end(), {c.option, link.string() + c.suffix});
            const Result r = RunArgs(args);
            code = r.code;
            err = r.err;
        }
        ::close(ends[1]);
        EXPECT_EQ(code, 0) << err;
        // Waits for the reader to finish. It can do so because the test's own writing end was
        // closed just before.
        EXPECT_TRUE(reader.get().starts_with(c.starts));
        // An output that is written aside and renamed into place would have replaced the link with
        // a plain file.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "only the link";
    }
}

// Outputs that cannot be written whole fail the run; the device stays a device.
TEST_F(Runner, AnOutputOntoAFullDeviceFailsTheRun) {
    // Declares `full`, the path of a device on which writing fails for lack of space.
    TF_DEVICE_OR_SKIP(full, dir, "full", Device::Full);
    for (const char* option : {"--dump", "--log-json", "--record"}) {
        SCOPED_TRACE(option);
        const Result r = RunArgs({"--headless", "--scene-file", kFixtures + "Reef.json", "--frames", "2", option, full.string()});
        // 1 and not 2: the arguments were accepted, and it was the writing that failed.
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "tidefang: " + std::string(option) + ": cannot write " + full.string() + " (No space left on device)\n");
        // The device must not have been replaced by a plain file or removed.
        EXPECT_TRUE(fs::is_character_file(full));
    }
}

// An output that is one of the run's inputs, another output or a file of the data folder's
// store, by any name, would be replaced by what the run writes: refused before anything runs, and
// every input and the store stay as they were.
TEST_F(Runner, AnOutputThatIsAlsoAnInputIsRefused) {
    const std::string scene = WriteFile(dir / "s.json", ReadAll(kFixtures + "Reef.json"));
    const std::string script = WriteFile(dir / "input.json", R"({"events": []})");
    const std::string ads = WriteFile(dir / "ads.json", "{}");
    const std::string recording = Path("run.jsonl");
    const fs::path data = dir / "data";
    // A real run first, to make the recording and the store that the rows below refer to.
    ASSERT_EQ(RunArgs({"--headless", "--scene-file", scene, "--frames", "2", "--record", recording, "--data-dir", data.string()}).code, 0);
    const fs::path store = data / tf::PrefsStore::FileName;
    ASSERT_TRUE(fs::exists(store));
    // Other names for the same files: a hard link shares the file itself and can be told only by
    // its identity, while a symbolic link has to be followed.
    fs::create_hard_link(scene, dir / "hard.json");
    fs::create_symlink(scene, dir / "soft.json");
    // Points at a file that does not exist yet, relative to the link's own folder. Two captures
    // that would end up in one file must be noticed before either is written.
    fs::create_symlink("shot.png", dir / "to-shot.png");
    fs::create_hard_link(store, dir / "store-link");
    const std::string inData = " in the data folder " + data.string() + " (the run would destroy it)";
    // Names an input for each kind of clash; a row adds the output that collides with one of them.
    const std::vector<std::string> base = {"--headless", "--scene-file", scene, "--frames", "2", "--input", script,
                                           "--ads", ads, "--data-dir", data.string()};
    const struct {
        std::vector<std::string> args;
        bool replay;  // a replay takes no --data-dir
        std::string message;
    } cases[] = {
        {{"--dump", scene}, false, "--dump: " + scene + " is also the run's --scene-file (the run would overwrite it)"},
        {{"--log-json", script}, false, "--log-json: " + script + " is also the run's --input (the run would overwrite it)"},
        {{"--record", ads}, false, "--record: " + ads + " is also the run's --ads (the run would overwrite it)"},
        {{"--dump", Path("hard.json")}, false, "--dump: " + Path("hard.json") + " is also the run's --scene-file (the run would overwrite it)"},
        {{"--capture", Path("soft.json") + "@1"}, false,
         "--capture: " + Path("soft.json") + " is also the run's --scene-file (the run would overwrite it)"},
        {{"--dump", Path("out.json"), "--log-json", Path("out.json")}, false,
         "--log-json: " + Path("out.json") + " is also the run's --dump (the run would overwrite it)"},
        {{"--capture", Path("shot.png") + "@1", "--capture", Path("shot.png") + "@2"}, false,
         "--capture: " + Path("shot.png") + " is also the run's --capture (the run would overwrite it)"},
        {{"--capture", Path("shot.png") + "@1", "--capture", Path("to-shot.png") + "@scene:s"}, false,
         "--capture: " + Path("to-shot.png") + " is also the run's --capture (the run would overwrite it)"},
        {{"--headless", "--replay", recording, "--dump", recording}, true,
         "--dump: " + recording + " is also the run's --replay (the run would overwrite it)"},
        // The store's own files, by name, by a link, and before the store has made them.
        {{"--dump", store.string()}, false, "--dump: " + store.string() + " is the preferences store" + inData},
        {{"--log-json", Path("store-link")}, false, "--log-json: " + Path("store-link") + " is the preferences store" + inData},
        {{"--record", store.string() + "-wal"}, false,
         "--record: " + store.string() + "-wal is the preferences store's write-ahead log" + inData},
        {{"--dump", store.string() + "-journal"}, false,
         "--dump: " + store.string() + "-journal is the preferences store's journal" + inData},
        {{"--capture", (data / "reminders.json").string() + "@1"}, false,
         "--capture: " + (data / "reminders.json").string() + " is the reminder schedule" + inData},
    };
    // Taken before the first row and compared after each one, so a row that damages a file is the
    // one that fails.
    const std::string sceneText = ReadAll(scene), scriptText = ReadAll(script), adsText = ReadAll(ads),
                      recordingText = ReadAll(recording), storeBytes = ReadAll(store);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.replay ? std::vector<std::string>{} : base;
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r;
        // RunArgs would add a --data-dir, which a replay does not take, so the run is called
        // directly and its stderr is captured here. Such a row also leaves out the shared
        // arguments and brings its own --headless.
        if (c.replay) {
            testing::internal::CaptureStderr();
            r.code = tidefang::RunArguments(args);
            r.err = testing::internal::GetCapturedStderr();
        } else {
            r = RunArgs(args);
        }
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "tidefang: " + c.message + "\n");
        EXPECT_EQ(ReadAll(scene), sceneText);
        EXPECT_EQ(ReadAll(script), scriptText);
        EXPECT_EQ(ReadAll(ads), adsText);
        EXPECT_EQ(ReadAll(recording), recordingText);
        EXPECT_EQ(ReadAll(store), storeBytes);
        // Outputs and store files that did not exist before must not appear, either in the test's
        // folder or in the data folder.
        for (const char* made : {"out.json", "shot.png", "prefs.sqlite-wal", "prefs.sqlite-journal", "reminders.json"})
            EXPECT_FALSE(fs::exists(dir / made) || fs::exists(data / made)) << made;
    }
}

// The screen is the --window size in every headless run: a drag on the touch pad turns the view
// by the same angle with a capture and without one.
TEST_F(Runner, TheScreenIsTheWindowSizeWhetherOrNotARunIsCaptured) {
    // The intro is skipped at frame 5 and the finger goes down at frame 40, at x = 300.
    nlohmann::json events = {{{"frame", 5}, {"press", "skipButton"}}, {{"frame", 40}, {"touch", "down"}, {"id", 1}, {"x", 300}, {"y", 300}}};
    // Eight moves of 30 pixels in frames 41 to 48 take x from 300 to 540, the 240 pixels of the
    // drag.
    for (int i = 1; i <= 8; ++i) events.push_back({{"frame", 40 + i}, {"touch", "move"}, {"id", 1}, {"x", 300 + 30 * i}, {"y", 300}});
    events.push_back({{"frame", 49}, {"touch", "up"}, {"id", 1}});
    const std::string script = WriteFile(dir / "drag.json", nlohmann::json{{"events", events}}.dump());
    // The turn is 360 degrees times the drag over the shorter side: 360 * 240 / 540 = 160, and 360
    // * 240 / 720 = 120 at the default size.
    const struct {
        std::vector<std::string> size;
        bool captured;
        double turn;  // a 240-pixel drag: 160 degrees on a 540-pixel shorter side, 120 on 720
    } cases[] = {{{"--window", "960x540"}, false, 160}, {{"--window", "960x540"}, true, 160}, {{}, false, 120}, {{}, true, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size.empty() ? "default size" : c.size[1]) + (c.captured ? ", captured" : ""));
        std::string error;
        // Stored again before each run, because the four runs share one data folder.
        ASSERT_TRUE(tidefang::StoreSelection(Path("data"), 0, 1, error)) << error;
        std::vector<std::string> args = {"--headless", "--scene", "GamePlay", "--frames", "60", "--input", script,
                                         "--data-dir", Path("data"), "--dump", Path("dump.json")};
        args.insert(args.end(), c.size.begin(), c.size.end());
        // Taken in the run's last frame, after the drag is over.
        if (c.captured) args.insert(args.end(), {"--capture", Path("shot.png") + "@60"});
        const Result r = RunArgs(args);
        GameData::Unload();
        ASSERT_EQ(r.code, 0) << r.err;
        // Stays at -1 when the dump has no playerCam, which then fails the comparison.
        double rotation = -1;
        const auto dump = nlohmann::json::parse(ReadAll(Path("dump.json")));
        for (const auto& o : dump["objects"])
            if (o["id"] == "playerCam") rotation = o["rotation"][1].get<double>();
        EXPECT_NEAR(rotation, c.turn, 1e-3);
    }
}

// A capture only looks. From the consent question through the menus to the bot clearing the
// tutorial, with the full-screen ad that follows it (it takes the touches while it is up, drawn
// or not), a run ends in the same state with and without one.
TEST_F(Runner, ARunEndsTheSameWithAndWithoutACapture) {
    // The same answer for both ad sources: an ad that is shown closes again by itself after 2.
    const std::string ads = WriteFile(dir / "ads.json", R"({"primary": {"default": {"show": {"after": 2, "then": "close"}}},
        "secondary": {"default": {"show": {"after": 2, "then": "close"}}}})");
    // The presses go through the consent question and the mode and level menus. Their frames are
    // fixed, so a change in how long a screen takes to appear can make a press miss its button.
    const std::string script = WriteFile(dir / "menus.json", R"({"events": [{"frame": 60, "press": "consentAccept"},
        {"frame": 490, "press": "play"}, {"frame": 520, "press": "mode0"}, {"frame": 540, "press": "next"},
        {"frame": 570, "press": "level0"}, {"frame": 590, "press": "next"}]})");
    std::string dumps[2];
    for (int captured = 0; captured < 2; ++captured) {
        SCOPED_TRACE(captured ? "captured" : "not captured");
        std::vector<std::string> args = {"--headless", "--online", "--autoplay", "--frames", "2000", "--window", "160x90",
                                         "--ads", ads, "--input", script, "--data-dir", Path("data"), "--dump", Path("dump.json")};
        // The picture is taken in the last of the 2000 frames. This option is the only difference
        // between the two runs.
        if (captured) args.insert(args.end(), {"--capture", Path("shot.png") + "@2000"});
        const Result r = RunArgs(args);
        GameData::Unload();
        // Both runs must start from an empty store. With the first run's answers and progress
        // kept, the second would not begin in the same state.
        fs::remove_all(Path("data"));
        ASSERT_EQ(r.code, 0) << r.err;
        dumps[captured] = ReadAll(Path("dump.json"));
    }
    // Guards against two empty dumps passing as equal.
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_TRUE(dumps[0] == dumps[1]) << "the capture changed the run";
}

// Pictures taken at events: N frames after the frame in which the event first happened, once each.
TEST_F(Runner, CapturesAtEventsFollowTheirEvents) {
    // A press of an object that is not there logs its line in frame 7.
    const std::string script = WriteFile(dir / "input.json", R"({"events": [{"frame": 7, "press": "nowhere"}]})");
    // A form without a number means one frame after the event. The scene and the rock are seen
    // after frame 1, giving 1 + 1 = 2 and 1 + 3 = 4. The missing object's line comes in frame 7,
    // giving 7 + 2 = 9, and a line from the load counts from frame 1, giving 1 + 10 = 11.
    const struct {
        std::string when;
        long frame;  // 0: never taken
    } cases[] = {
        {"5", 5},                                        // the frame form stays as it was
        {"scene:Reef", 2},                               // active from the load: seen after frame 1
        {"shown:rock+3", 4},                             //
        {"log:no active object \"nowhere\"+2", 9},     //
        {"log:scene: loaded Reef+10", 11},               // a line from before the first frame
        {"shown:cave", 0},                               // authored inactive and never shown
    };
    // Twelve frames, one more than the latest expected picture needs, so that only the object that
    // never shows is left without one.
    std::vector<std::string> args = {"--headless", "--scene-file", kFixtures + "Reef.json", "--frames", "12", "--window", "64x64",
                                     "--input", script, "--log-json", Path("log.jsonl")};
    // The number in the file name is the row's index, which ties each picture to its row in the
    // checks below.
    for (size_t i = 0; i < std::size(cases); ++i)
        args.insert(args.end(), {"--capture", Path(("shot" + std::to_string(i) + ".png").c_str()) + "@" + cases[i].when});
    const Result r = RunArgs(args);
    // One missing picture is enough to fail the run, although the other five are written.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.ends_with("tidefang: --capture: 1 of 6 captures not written (see the log)\n")) << r.err;
    std::map<std::string, long> taken;
    bool namedTheMissingOne = false;
    std::ifstream log(Path("log.jsonl"));
    for (std::string line; std::getline(log, line);) {
        const std::string message = nlohmann::json::parse(line)["message"];
        long frame = 0;
        char file[512];
        // The width 511 leaves room for the terminating zero in the buffer. Both fields must be
        // read, so other log lines are passed over.
        if (std::sscanf(message.c_str(), "render: captured frame %ld to %511s", &frame, file) == 2) taken[file] = frame;
        // shot5 belongs to the sixth row, the cave. The |= keeps a match from being lost when
        // later lines differ.
        namedTheMissingOne |= message == "capture: " + Path("shot5.png") + " not written: \"cave\" never came";
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].when);
        const std::string file = Path(("shot" + std::to_string(i) + ".png").c_str());
        // A picture with no line in the log counts as frame 0, the table's mark for never taken.
        EXPECT_EQ(taken.count(file) ? taken[file] : 0, cases[i].frame);
        EXPECT_EQ(fs::exists(file), cases[i].frame > 0);
    }
    EXPECT_TRUE(namedTheMissingOne);
}

// The plan decides the first screen once (--window, else the window's saved size, else the
// settings) and the bot's pace from the clock, the same for every host.
TEST_F(Runner, ThePlanDecidesTheFirstScreenAndTheBotsPaceFromTheClock) {
    fs::create_directories(Path("placed"));
    // Saves a size of 700 by 500, which differs from the default of 1280 by 720, so the rows show
    // which of the two was used.
    ASSERT_TRUE(tidefang::SaveWindowPlacement(Path("placed"), {10, 20, 700, 500, false}));
    // `racing` means the quick bot that ends the run. The saved size is used only for a window and
    // gives way to --window; headless rows ignore it.
    const struct {
        std::vector<std::string> args;
        int width, height;
        bool racing;
        // The density without --pixel-ratio. The last row's ratio multiplies it: 96 * 2.625 = 252.
        float dpi = 96;
    } cases[] = {
        {{"--headless", "--autoplay"}, 1280, 720, true},
        {{"--headless", "--window", "412x915"}, 412, 915, false},
        {{"--autoplay", "--data-dir", Path("none")}, 1280, 720, false},  // a window on the wall clock: attract mode
        {{"--autoplay", "--dt", "0.02", "--data-dir", Path("none")}, 1280, 720, true},  // a fixed step races in a window too
        {{"--autoplay", "--record", Path("r.rec"), "--data-dir", Path("none")}, 1280, 720, false},
        {{"--data-dir", Path("placed")}, 700, 500, false},      // the window opens as it was left
        {{"--data-dir", Path("placed"), "--window", "915x412"}, 915, 412, false},
        {{"--headless", "--data-dir", Path("placed")}, 1280, 720, false},
        {{"--headless", "--pixel-ratio", "2.625"}, 1280, 720, false, 252},  // a phone's density
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        // Only the plan is made; no run starts, so the rows that ask for a window do not open one.
        const tidefang::RunPlan plan = tidefang::MakeRunPlan(tidefang::ParseCommandLine(c.args));
        EXPECT_EQ(plan.screen.width, c.width);
        EXPECT_EQ(plan.screen.height, c.height);
        EXPECT_FLOAT_EQ(plan.screen.dpi, c.dpi);
        // Rows without --autoplay have no bot, and their `racing` value is not looked at.
        if (!plan.bot) continue;
        // A racing bot skips intros, gives up after 300 seconds, spends 6 frames on a panel and
        // ends the run. The other watches the intros, has 0 for the time to give up, spends 90
        // frames and does not end the run.
        EXPECT_EQ(plan.bot->skipIntros, c.racing);
        EXPECT_EQ(plan.bot->giveUpSeconds, c.racing ? 300 : 0);
        EXPECT_EQ(plan.bot->panelFrames, c.racing ? 6 : 90);
        EXPECT_EQ(plan.stopWhenBotDone, c.racing);
    }
}

// A host's loop drives the run a frame at a time; every way out writes the same outputs once:
// the dump, the recording and the log.
TEST_F(Runner, AGameRunSteppedByItsHostEndsAsTheRunnerDoes) {
    // Names the three outputs after the case, so each way of ending a run can be checked by
    // itself. The frame limit is a parameter: 5 lets the run end on its own, while 600 is far more
    // than the other cases step.
    const auto plan = [&](const std::string& name, const char* frames) {
        return tidefang::MakeRunPlan(tidefang::ParseCommandLine(
            {"--headless", "--scene-file", kFixtures + "Reef.json", "--frames", frames, "--dt", "0.05", "--dump", Path((name + ".json").c_str()),
             "--record", Path((name + ".rec").c_str()), "--log-json", Path((name + ".jsonl").c_str()), "--data-dir", Path("data")}));
    };
    // What a run of five frames writes: the dump as the runner writes it, a recording of five
    // frames, and a log that holds the scene's load.
    ASSERT_EQ(RunArgs({"--headless", "--scene-file", kFixtures + "Reef.json", "--frames", "5", "--dt", "0.05", "--dump",
                       Path("run.json")}).code, 0);
    // Compares the dump byte for byte with the reference run's, then counts the recorded lines. An
    // ASSERT in here leaves only this function, not the test.
    const auto expectFiveFrames = [&](const std::string& name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadAll(Path((name + ".json").c_str())), ReadAll(Path("run.json")));
        std::vector<nlohmann::json> recorded;
        std::istringstream record(ReadAll(Path((name + ".rec").c_str())));
        for (std::string line; std::getline(record, line);) recorded.push_back(nlohmann::json::parse(line));
        // The first line describes the run and each frame adds one: 1 + 5 = 6.
        ASSERT_EQ(recorded.size(), 6u) << "the run's line and five frames";
        EXPECT_EQ(recorded.back()["frame"], 5);
        bool loaded = false;
        std::istringstream log(ReadAll(Path((name + ".jsonl").c_str())));
        for (std::string line; std::getline(log, line);) loaded |= nlohmann::json::parse(line)["message"] == "scene: loaded Reef";
        EXPECT_TRUE(loaded);
    };
    std::string error;
    {
        // Stepped to its end and finished.
        auto run = tidefang::GameRun::Start(plan("stepped", "5"), error);
        ASSERT_TRUE(run) << error;
        int steps = 0;
        while (run->Step()) ++steps;
        // The fifth call runs its frame and returns false at once, so only four calls return true.
        EXPECT_EQ(steps, 4) << "the fifth frame ends the run";
        EXPECT_FALSE(run->Step()) << "an ended run runs no more frames";
        EXPECT_EQ(run->Finish(), 0);
        // The files are compared after this call, so a second write that changed them would be
        // noticed.
        EXPECT_EQ(run->Finish(), 0) << "a second Finish writes nothing again";
    }
    expectFiveFrames("stepped");
    {
        // Finished by its host before its end (a page's quit).
        auto run = tidefang::GameRun::Start(plan("ended-early", "600"), error);
        ASSERT_TRUE(run) << error;
        // With a limit of 600, none of these five steps may report an end.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(run->Step());
        EXPECT_EQ(run->Finish(), 0);
        EXPECT_FALSE(run->Step());
    }
    expectFiveFrames("ended-early");
    {
        // Left by its host after five frames: the destructor finishes it.
        auto run = tidefang::GameRun::Start(plan("abandoned", "600"), error);
        ASSERT_TRUE(run) << error;
        // No Finish follows: the run goes out of scope at the end of this block, and the outputs
        // must be there after that.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(run->Step());
    }
    expectFiveFrames("abandoned");
    {
        // SIGTERM quits as the window's close does: the frame ends, the outputs are written.
        auto run = tidefang::GameRun::Start(plan("terminated", "600"), error);
        ASSERT_TRUE(run) << error;
        // Four frames here and a fifth in the step after the signal make up the five that the
        // check expects.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(run->Step());
        // Delivered to this process before raise returns. The run must have taken over the signal
        // by then, as its default action would end the test program.
        std::raise(SIGTERM);
        EXPECT_FALSE(run->Step());
        EXPECT_EQ(run->Finish(), 0);
    }
    expectFiveFrames("terminated");
    // A run refused at its start is null with the line, and writes nothing.
    auto bad = tidefang::MakeRunPlan(tidefang::ParseCommandLine(
        {"--headless", "--scene-file", kFixtures + "BadScene.json", "--dump", Path("bad.json"), "--data-dir", Path("bad-data")}));
    // The failed start must give null and put the reason, without the program's name in front,
    // into `error`.
    EXPECT_FALSE(tidefang::GameRun::Start(bad, error));
    EXPECT_EQ(error, kFixtures + "BadScene.json: objects[1].position[1]: must be a number, not string");
    EXPECT_FALSE(fs::exists(Path("bad.json")));
    EXPECT_FALSE(fs::exists(Path("bad-data")));
}

// Two different failures in one run: a picture due in frame 5 of a run of two frames, and one that
// goes to a full device. Both count in the message.
TEST_F(Runner, ACaptureNotWrittenFailsTheRun) {
    TF_DEVICE_OR_SKIP(full, dir, "full", Device::Full);
    const Result r = RunArgs({"--headless", "--scene-file", kFixtures + "Reef.json", "--frames", "2", "--window", "64x64",
                              "--capture", Path("late.png") + "@5", "--capture", full.string() + "@1"});
    EXPECT_EQ(r.code, 1);
    // Only the end of stderr is compared, as other lines may come before it. The newline in front
    // makes sure that the message starts a line of its own.
    EXPECT_TRUE(r.err.ends_with("\ntidefang: --capture: 2 of 2 captures not written (see the log)\n")) << r.err;
}

// The byte 0xFF occurs nowhere in valid UTF-8, and a JSON parser refuses text that holds it. Each
// output must therefore put a replacement in its place.
TEST_F(Runner, TextThatIsNotUtf8StillMakesValidJsonOutput) {
    // A file name, and a stored value that the audio manager reports, both with a stray byte.
    const std::string scene = WriteFile(dir / "Reef\xff.json", R"({"objects": [{"id": "audio", "components": [
        {"type": "AudioManager", "SaveSettings": true}]}]})");
    const fs::path data = dir / "data";
    {
        // The store is written directly, as the stray byte has to be in it before the run. The
        // block closes it again before the run opens the same folder.
        auto store = tf::PrefsStore::Open(data);
        store->SetString("MUSIC_KEY", "Tru\xff");
        ASSERT_TRUE(store->Save());
    }
    const Result r = RunArgs({"--headless", "--scene-file", scene, "--frames", "2", "--dump", Path("dump.json"), "--log-json",
                              Path("log.jsonl"), "--data-dir", data.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // The bytes EF BF BD are U+FFFD, the replacement character, here in place of the one stray
    // byte of the file's name.
    EXPECT_EQ(nlohmann::json::parse(ReadAll(Path("dump.json")))["scenes"][0], "Reef\xef\xbf\xbd");
    std::ifstream log(Path("log.jsonl"));
    int reported = 0;
    for (std::string line; std::getline(log, line);) {
        nlohmann::json j;
        // The parser throws on invalid UTF-8, so parsing each line is itself the check.
        ASSERT_NO_THROW(j = nlohmann::json::parse(line)) << line;
        // Adds 1 for a line that reports the stored value with the replacement character in it.
        reported += j["message"].get<std::string>().find("MUSIC_KEY is \"Tru\xef\xbf\xbd\"") != std::string::npos;
    }
    // Exactly one report: none would mean that the value was never read or was written
    // differently.
    EXPECT_EQ(reported, 1);
}

}  // namespace
}  // namespace tftest
