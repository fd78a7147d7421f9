// The autoplay bot through the headless runner: from a record that selects a mode's first level it
// plays the shipped gameplay scene through every level of the mode by the level-complete panel's
// Next, and the game's own completion path leaves the progress in the store.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/RunPlan.h"
#include "app/HeadlessRun.h"
#include "app/ProgressCommand.h"
#include "app/Runner.h"
#include "foundation/GameData.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/Level5Handler.h"
#include "gameplay/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"
#include "platform/scene/SceneFile.h"

namespace tftest {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr double kLevelBudgetSeconds = 60;  // game time a fair player needs at most per level

json Record(const TempDir& dir) {
    std::ostringstream out, err;
    EXPECT_EQ(ProgressCommand({"show", "--data-dir", dir.Path().string()}, out, err), 0) << err.str();
    GameData::Unload();
    return json::parse(out.str());
}

/// A record with `mode` selected at `level` (and open up to it), the other modes closed.
void SelectMode(const TempDir& dir, int mode, int level = 0) {
    std::string error;
    ASSERT_TRUE(tidefang::StoreSelection(dir.Path(), mode, level, error)) << error;
}

struct BotRun {
    int code = -1;
    std::vector<json> log;
    std::string dump;
};

BotRun PlayMode(const TempDir& dir, int mode) {
    SelectMode(dir, mode);
    const std::string dump = (dir.Path() / "dump.json").string(), log = (dir.Path() / "log.jsonl").string();
    BotRun run;
    run.code = tidefang::Run(tidefang::ParseCommandLine({"--headless", "--scene", "GamePlay", "--autoplay", "--dt", "0.02",
                                                         "--seed", "5", "--data-dir", dir.Path().string(), "--dump", dump,
                                                         "--log-json", log}));
    GameData::Unload();
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) run.log.push_back(json::parse(line));
    std::ostringstream text;
    text << std::ifstream(dump).rdbuf();
    run.dump = text.str();
    return run;
}

const json* FindObject(const json& dump, const std::string& id) {
    for (const auto& o : dump["objects"])
        if (o["id"] == id) return &o;
    return nullptr;
}

const json* FieldOf(const json& dump, const std::string& type, const char* field) {
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == type && c["fields"].contains(field)) return &c["fields"][field];
    return nullptr;
}

/// The object that carries level `level` of mode `mode`, through the driver's settings as dumped
/// ("@id.Type" references), so that the check holds whatever the modes' content is called.
const json* LevelObject(const json& dump, int mode, int level) {
    const auto id = [](const json& ref) {
        const std::string text = ref.get<std::string>();
        return text.substr(1, text.find('.') - 1);
    };
    const json* modes = FieldOf(dump, "GamePlayHandler", "m_LevelModes");
    if (!modes) return nullptr;
    const json* slot = FindObject(dump, id(modes->at(static_cast<size_t>(mode))));
    if (!slot) return nullptr;
    for (const auto& c : (*slot)["components"])
        if (c["type"] == "LevelModes") return FindObject(dump, id(c["fields"]["m_LevelData"].at(static_cast<size_t>(level))));
    return nullptr;
}

class AutoplayMode : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayMode, ClearsEveryLevelThroughNextAndTheRecordKeepsTheUnlocks) {
    const std::regex cleared(R"(autoplay: mode (\d), level (\d) cleared in ([0-9.]+) s of game time \(\d+ frames\))");
    const int mode = GetParam();
    TempDir dir;
    const BotRun run = PlayMode(dir, mode);
    ASSERT_EQ(run.code, 0);

    std::vector<int> levels, unlocks;
    for (const json& line : run.log) {
        const std::string message = line["message"];
        EXPECT_NE(line["level"], "error") << message;
        std::smatch m;
        if (std::regex_match(message, m, cleared)) {
            EXPECT_EQ(std::stoi(m[1]), mode);
            levels.push_back(std::stoi(m[2]));
            EXPECT_LT(std::stod(m[3]), kLevelBudgetSeconds) << message;
        }
        for (int l = 1; l <= 4; ++l)
            if (message == "Level with index " + std::to_string(l) + " is Unlocked , Mode Index " + std::to_string(mode))
                unlocks.push_back(l);
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 3, 4})) << "the level-complete panels seen";
    EXPECT_EQ(unlocks, (std::vector<int>{1, 2, 3, 4}));

    // The run ended in the scene that the last level's Next opens: the mode's first hunt.
    const json state = json::parse(run.dump);
    const json *first = LevelObject(state, mode, 1), *last = LevelObject(state, mode, 4);
    ASSERT_TRUE(first && last);
    EXPECT_TRUE((*first)["activeInHierarchy"].get<bool>());
    EXPECT_FALSE((*last)["activeInHierarchy"].get<bool>());

    const json record = Record(dir);
    for (int m = 0; m < 3; ++m) EXPECT_EQ(record["GameplayModes"][m]["LevelsUnlocked"], m == mode ? 4 : 0) << m;
}

INSTANTIATE_TEST_SUITE_P(EachMode, AutoplayMode, ::testing::Values(0, 1, 2));

// Two processes, as a person would run it: nothing the first run leaves in the process (the
// loaded assets, the registry, the record in memory) can make the second one look the same.
int Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Autoplay, TheSameRunTwiceGivesTheSameDump) {
    std::string dumps[2];
    for (std::string& dump : dumps) {
        TempDir dir;
        SelectMode(dir, 1);
        const std::string file = (dir.Path() / "dump.json").string();
        ASSERT_EQ(Spawn({TIDEFANG_EXE, "--headless", "--scene", "GamePlay", "--autoplay", "--dt", "0.02", "--seed", "5",
                         "--data-dir", dir.Path().string(), "--dump", file}),
                  0);
        std::ostringstream text;
        text << std::ifstream(file).rdbuf();
        dump = text.str();
    }
    ASSERT_FALSE(dumps[0].empty());
    EXPECT_TRUE(dumps[0] == dumps[1]) << "the dumps differ";
}

TEST(Autoplay, AHeadlessRunWithoutAGameplaySceneGivesUp) {
    TempDir dir;
    const std::string log = (dir.Path() / "log.jsonl").string();
    const int code = tidefang::Run(tidefang::ParseCommandLine(
        {"--headless", "--scene-file", std::string(TIDEFANG_TEST_DIR) + "/app/fixtures/Reef.json", "--autoplay", "--dt", "1",
         "--data-dir", dir.Path().string(), "--log-json", log}));
    EXPECT_EQ(code, 1);
    std::ifstream lines(log);
    bool said = false;
    for (std::string line; std::getline(lines, line);)
        said |= json::parse(line)["message"] == "autoplay: no gameplay scene after 300.00 s";
    EXPECT_TRUE(said);
}

// A level's file that no longer loads at Next leaves the scene as it was (a cleared level under
// its panel): the bot cannot move on, and gives up after its limit as on a level it cannot clear.
TEST(Autoplay, ASceneFileThatFailsToLoadAtNextEndsTheRun) {
    const struct {
        const char* damage;
        std::function<void(const fs::path&)> apply;
    } cases[] = {
        {"deleted", [](const fs::path& f) { fs::remove(f); }},
        {"emptied", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }},
        {"cut", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"a folder", [](const fs::path& f) { fs::remove(f), fs::create_directory(f); }},
        {"not JSON", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "level two"; }},
        {"an unknown component", [](const fs::path& f) {
             std::ofstream(f, std::ios::trunc) << R"({"objects": [{"id": "x", "components": [{"type": "NoSuchThing"}]}]})";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        TempDir dir;
        SelectMode(dir, 0, 1);
        const fs::path scene = dir.Path() / "MyLevels.json";
        fs::copy_file(std::string(TIDEFANG_ASSETS_DIR) + "/scenes/GamePlay.json", scene);
        tidefang::RunPlan plan = tidefang::MakeRunPlan(tidefang::ParseCommandLine(
            {"--headless", "--scene-file", scene.string(), "--autoplay", "--dt", "0.02", "--data-dir", dir.Path().string()}));
        ASSERT_TRUE(plan.bot && plan.bot->giveUpSeconds == 300);
        std::string error;
        auto run = tidefang::GameRun::Start(plan, error);
        ASSERT_TRUE(run) << error;
        const bool console = tf::Log::Enabled();
        tf::Log::SetEnabled(false);  // a reload error every 30 frames; the sink below sees them
        std::vector<std::string> errors;
        bool cleared = false;
        const int sink = tf::Log::AddSink([&](const tf::LogRecord& r) {
            cleared |= r.message.find("level 1 cleared in") != std::string::npos;
            if (r.level == tf::LogLevel::Error) errors.push_back(r.message);
        });
        long frames = 0, clearedAt = 0;
        // Past the limit at 50 frames a second, with room to spare; without a limit the run never ends.
        for (bool damaged = false; frames < 30000 && run->Step(); ++frames)
            if (cleared && !damaged) {
                c.apply(scene);
                damaged = true;
                clearedAt = frames;
            }
        tf::Log::RemoveSink(sink);
        EXPECT_EQ(run->Finish(), 1);
        tf::Log::SetEnabled(console);
        GameData::Unload();
        ASSERT_GT(clearedAt, 0) << "level 1 was never cleared";
        EXPECT_NEAR(frames - clearedAt, 300 * 50, 50) << "the limit counts from the clear";
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), "autoplay: mode 0, level 1 cleared, but no next scene after 300.00 s");
    }
}

// The runner's set-up in process, so that the test can put a rock in the way once play starts.
TEST(Autoplay, SwimsAroundARockWallBetweenTheSharkAndTheBoss) {
    TempDir dir;
    SelectMode(dir, 0, 4);
    tidefang::PrepareHeadlessRun(3);
    tf::Prefs::Open(dir.Path());
    long cleared = -1, wallFrame = -1;
    {
        std::vector<std::unique_ptr<tf::Subsystem>> bot;
        bot.push_back(std::make_unique<tidefang::Autoplay>());
        const auto made = tidefang::MakeHeadlessRuntime(0.02f, std::move(bot));
        tf::Runtime& runtime = *made;
        runtime.LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", tf::Scenes::IndexOf("GamePlay"));
        GamePlayHandler& driver = *tf::FindFirst<GamePlayHandler>();
        for (long frame = 0; frame < 3000 && cleared < 0; ++frame) {
            runtime.Frame();
            if (wallFrame < 0 && driver.PlayStarted()) {
                // A wall 40 m wide, 8 m ahead across the line to the boss, from the floor to above the surface.
                const tf::Vec3 shark = driver.PlayerObj->GetTransform().Position();
                auto* level = dynamic_cast<Level5Handler*>(driver.m_CurrentLevel.Get());
                ASSERT_TRUE(level && level->enemyBoat);
                tf::Vec3 ahead = level->enemyBoat->GetTransform().Position() - shark;
                ahead.y = 0;
                ahead = glm::normalize(ahead);
                tf::SceneObject& wall = runtime.CreateObject("wall");
                wall.GetTransform().SetPositionAndRotation(shark + ahead * 8.0f + tf::Vec3(0, -6, 0),
                                                           tf::Math::LookRotation(ahead));
                wall.AddComponent<tf::BoxCollider>()->SetSize({40, 30, 2});
                tf::Physics::SyncTransforms();
                wallFrame = tf::Time::FrameCount();
            }
            if (UIManager* ui = tf::FindFirst<UIManager>(); ui && ui->LevelCompletePanel && ui->LevelCompletePanel->ActiveInHierarchy())
                cleared = tf::Time::FrameCount();
        }
        runtime.Shutdown();
    }
    tf::Prefs::Close();
    GameData::Unload();
    ASSERT_GT(wallFrame, 0);
    ASSERT_GT(cleared, 0) << "the boss level was not cleared with the wall in the way";
    // Round the wall's end it takes about 9 s; pushing into the wall takes several times that.
    EXPECT_LT(static_cast<double>(cleared - wallFrame) * 0.02, 20.0);
}

}  // namespace
}  // namespace tftest
