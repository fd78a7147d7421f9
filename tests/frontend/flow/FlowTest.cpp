// The whole front end as a player goes through it, headless, by input scripts that press the
// real buttons: consent, main menu, mode, level, loading and the start of play; then a second run
// on the same data folder, which skips the consent question.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Playthrough {
    int code = 0;
    std::vector<Json> log;
    /// The frame each scene was loaded in, by name (the last time).
    std::map<std::string, long> loaded;
    long menuAt = 0, playAt = 0;  ///< the first loads of the menu and of play
    std::vector<std::string> order;

    bool Logged(const std::string& text) const {
        for (const auto& l : log)
            if (l["message"].get<std::string>().find(text) != std::string::npos) return true;
        return false;
    }
};

class Flow : public ::testing::Test {
protected:
    Playthrough Play(const std::string& script, long frames) {
        const fs::path input = work.Path() / "input.json";
        const fs::path log = work.Path() / "log.jsonl";
        WriteFile(input, script);
        Playthrough run;
        run.code = tidefang::Run(tidefang::ParseCommandLine(
            {"--headless", "--offline", "--frames", std::to_string(frames), "--data-dir", data.string(), "--input",
             input.string(), "--log-json", log.string(), "--seed", "3"}));
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            Json j = Json::parse(line);
            const std::string message = j["message"];
            if (message.starts_with("scene: loaded ")) {
                const std::string scene = message.substr(14);
                run.loaded[scene] = j["frame"];
                if (scene == "MainMenu" && !run.menuAt) run.menuAt = j["frame"];
                if (scene == "GamePlay" && !run.playAt) run.playAt = j["frame"];
                run.order.push_back(message.substr(14));
            }
            run.log.push_back(std::move(j));
        }
        return run;
    }
    long long Stored(const std::string& key) const { return tf::PrefsStore::Open(data)->GetInt(key, -1); }

    TempDir work;
    fs::path data = work.Path() / "data";
};

// Frames at 60 per second: the splash bar takes 360, the loading screen 330. In play the tutorial
// is pressed through (two timed practices of 7 and 10 seconds), its level completes, Next opens
// the second level, whose intro is skipped, and the pause panel leads back to the menu.
constexpr const char* FirstRun = R"({"events": [
    {"frame": 30, "press": "consentDecline"},
    {"frame": 420, "press": "play"},
    {"frame": 440, "press": "mode0"},
    {"frame": 450, "press": "next"},
    {"frame": 470, "press": "level0"},
    {"frame": 480, "press": "next"},
    {"frame": 840, "press": "okBtn"},
    {"frame": 850, "press": "touchCtrlsBtn"},
    {"frame": 860, "press": "horizontalPadBtn"},
    {"frame": 1310, "press": "letsDoItBtn"},
    {"frame": 1320, "press": "verticalPadBtn"},
    {"frame": 1950, "press": "tutorCompleted"},
    {"frame": 2020, "press": "nextButton"},
    {"frame": 2120, "press": "skipButton"},
    {"frame": 2220, "press": "pauseButton"},
    {"frame": 2240, "press": "pauseMenuButton"}
]})";

TEST_F(Flow, FromTheSplashToPlayThenASecondStartWithoutTheQuestion) {
    const Playthrough first = Play(FirstRun, 2300);
    ASSERT_EQ(first.code, 0);
    EXPECT_EQ(first.order, (std::vector<std::string>{"Splash", "MainMenu", "ModeSelection", "LevelSelection",
                                                     "Loading", "GamePlay", "GamePlay", "MainMenu"}));
    EXPECT_EQ(first.menuAt, 31 + 361) << "six seconds after the answer";
    EXPECT_NEAR(first.playAt - first.loaded.at("Loading"), 331, 1) << "0.5 s, then 5 s of bar";
    EXPECT_TRUE(first.Logged("Mode 0 selected"));
    EXPECT_TRUE(first.Logged("Level 0 of mode 0 selected"));
    EXPECT_TRUE(first.Logged("Level with index 1 is Unlocked , Mode Index 0"));
    for (const auto& l : first.log) EXPECT_NE(l["level"], "error") << l.dump();
    EXPECT_EQ(Stored("POLICY_ACCEPTED"), 1);
    EXPECT_EQ(Stored("PERSONALIZED_ADS"), 0);

    // The same folder again: the panel is never shown and the bar starts at once.
    const Playthrough second = Play(R"({"events": [{"frame": 30, "press": "consentAccept"},
        {"frame": 400, "press": "play"}, {"frame": 420, "press": "next"}]})", 440);
    ASSERT_EQ(second.code, 0);
    EXPECT_TRUE(second.Logged("input: no active object \"consentAccept\"")) << "no consent panel to press";
    EXPECT_EQ(second.menuAt, 362);
    EXPECT_EQ(second.order.back(), "LevelSelection");
    EXPECT_TRUE(second.Logged("2 Levels are Unlocked!")) << "the completed tutorial was kept";
    EXPECT_EQ(Stored("PERSONALIZED_ADS"), 0) << "the first answer stands";
}

}  // namespace
}  // namespace tftest
