// The headless runner's command line, exit codes, dump and JSON log.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Runner.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;
const std::string kFixtures = std::string(TIDEFANG_TEST_DIR) + "/app/fixtures/";

struct Result {
    int code;
    std::string err;
};

// Runs in-process with a data folder of its own, so the player's store is never touched.
Result RunArgs(std::vector<std::string> args) {
    const auto data = fs::temp_directory_path() / ("tidefang-runner-data-" + std::to_string(::getpid()));
    args.insert(args.begin(), {"--data-dir", data.string()});
    testing::internal::CaptureStderr();
    int code = 0;
    try {
        code = tidefang::Run(tidefang::ParseCommandLine(args));
    } catch (const tidefang::UsageError& e) {
        std::fprintf(stderr, "tidefang: %s\n", e.what());
        code = 2;
    }
    fs::remove_all(data);
    return {code, testing::internal::GetCapturedStderr()};
}

class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tidefang-runner-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(Runner, RunsASceneFileAndWritesTheDumpAndTheLog) {
    const Result r = RunArgs({"--headless", "--scene-file", kFixtures + "Reef.json", "--frames", "3", "--dt", "0.05",
                              "--dump", Path("dump.json"), "--log-json", Path("log.jsonl"), "--seed", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto dump = nlohmann::json::parse(std::ifstream(Path("dump.json")));
    EXPECT_EQ(dump["frame"], 3);
    EXPECT_EQ(dump["timeScale"], 1.0);
    EXPECT_EQ(dump["scenes"], nlohmann::json::array({"Reef"}));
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
    while (std::getline(log, line)) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j.contains("frame") && j.contains("level") && j.contains("message")) << line;
        ++lines;
    }
    EXPECT_GE(lines, 1) << "the scene load is logged";
}

TEST_F(Runner, SecondsCountGameTime) {
    ASSERT_EQ(RunArgs({"--headless", "--scene-file", kFixtures + "Reef.json", "--seconds", "0.5", "--dt", "0.1",
                       "--dump", Path("dump.json")}).code, 0);
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(Path("dump.json")))["frame"], 5);
}

TEST_F(Runner, TheShippedStartSceneRuns) {
    const Result r = RunArgs({"--headless", "--frames", "10", "--dump", Path("dump.json")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(Path("dump.json")))["scenes"][0], "Splash");
}

TEST_F(Runner, EveryShippedSceneLoadsAndRunsWithoutErrors) {
    for (const auto& entry : fs::directory_iterator(std::string(TIDEFANG_ASSETS_DIR) + "/scenes")) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "list.json") continue;
        SCOPED_TRACE(entry.path().string());
        const Result r = RunArgs({"--headless", "--scene-file", entry.path().string(), "--frames", "30", "--log-json", Path("log.jsonl")});
        ASSERT_EQ(r.code, 0) << r.err;
        std::ifstream log(Path("log.jsonl"));
        for (std::string line; std::getline(log, line);)
            EXPECT_NE(nlohmann::json::parse(line)["level"], "error") << line;
    }
}

TEST_F(Runner, BadInputExitsWithTwoAndOneLineNamingWhatWasWrong) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--frames", "0"}, "tidefang: --frames: must be 1 or more"},
        {{"--frames", "ten"}, "tidefang: --frames: \"ten\" is not a number"},
        {{"--dt"}, "tidefang: --dt: needs a value"},
        {{"--bogus"}, "tidefang: --bogus: unknown option (see --help)"},
        {{"--headless", "--scene", "Atlantis"}, "tidefang: --scene: \"Atlantis\" is not in the scene list"},
        {{"--headless", "--scene-file", kFixtures + "BadScene.json"},
         "tidefang: " + kFixtures + "BadScene.json: objects[1].position[1]: must be a number, not string"},
        {{"--headless", "--scene-file", kFixtures + "Reef.json", "--input", kFixtures + "BadInput.json"},
         "tidefang: " + kFixtures + "BadInput.json: events[1].touch: must be \"down\", \"move\" or \"up\""},
        {{"--headless", "--scene-file", kFixtures + "Missing.json"}, "tidefang: " + kFixtures + "Missing.json: cannot be read (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = RunArgs(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, c.message + "\n");
    }
}

}  // namespace
}  // namespace tftest
