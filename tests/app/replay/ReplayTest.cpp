// Recordings and replays: a recorded run played back ends in the same state, every event and screen
// change survives the writer and the reader, input scripts and recordings keep one set of limits,
// and a recording from another version, a damaged one or one the command line would refuse is
// refused with what is wrong and where.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/Recording.h"
#include "app/Runner.h"
#include "foundation/GameData.h"
#include "platform/core/JsonText.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputCodec.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;

// Drives the command-line runner inside the test process, and also the recorder, loader and player
// on their own. The run tests go through RunArgs for the exit code and stderr, and compare the
// state dumps as text. The event test fills the queue from LiveSource, loads what the recorder
// wrote, then plays it back while a hook collects into Heard what the queue delivers. The
// remaining tests write recordings by hand and match the refusal's text. Game data and preferences
// belong to the process, so a test that runs twice must clear them between its runs.
struct Result {
    int code;
    std::string err;
};

// Runs a whole command line in this process and returns its exit code with all it wrote to stderr.
// GoogleTest allows one stderr capture at a time, so a caller must not have one open;
// GetCapturedStderr also ends the capture, which lets the next call start another.
Result RunArgs(const std::vector<std::string>& args) {
    testing::internal::CaptureStderr();
    const int code = tidefang::RunArguments(args);
    return {code, testing::internal::GetCapturedStderr()};
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string rather than an
// error, so a test that compares two dumps must also check that one of them has content.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test an empty folder named after the process id, so test processes running side by
// side do not share files.
class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tidefang-replay-" + std::to_string(::getpid()));
        // A killed process never reaches TearDown, so a folder left by an earlier process with the
        // same id is cleared first.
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
    // Only the recording run is given this data folder. The replay has just the recording to go
    // by, so whatever it needs from the stored selection must have come along in that file.
    ASSERT_TRUE(tidefang::StoreSelection(data, 0, 1, error)) << error;
    // The 30-frame drag begun at frame 25 lies inside the 60-frame hold begun at frame 20, so two
    // gestures overlap. The last input ends around frame 160, which leaves some 80 frames for a
    // small difference to grow before the dump.
    std::ofstream(script) << R"({"events": [{"frame": 5, "press": "skipButton"},
        {"frame": 20, "hold": "boostButton", "frames": 60}, {"frame": 25, "drag": "touchPad", "to": [200, -60], "frames": 30},
        {"frame": 90, "key": "Space", "frames": 20}, {"frame": 120, "press": "attackButton"},
        {"frame": 150, "mouse": [30, 5], "frames": 10}]})";

    // Not the default frame duration: a replay that ran its frames at another length would swim elsewhere.
    const auto recorded = RunArgs({"--headless", "--scene", "GamePlay", "--frames", "240", "--dt", "0.025", "--input",
                                   script.string(), "--data-dir", data.string(), "--record", (dir / "run.rec").string(),
                                   "--dump", (dir / "recorded.json").string()});
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const tidefang::Recording recording = tidefang::LoadRecording(dir / "run.rec");
    ASSERT_EQ(recording.frames.size(), 240u);
    // Compared exactly: 0.025 has no exact binary form, so the file must hold enough digits to
    // read back as the same float. A rounding error would add up over the 240 frames, 6 seconds in
    // all.
    for (const auto& f : recording.frames) ASSERT_EQ(f.dt, 0.025f);
    GameData::Unload();  // the record stays in memory for a process's run; the replay is another run
    const auto replayed = RunArgs({"--headless", "--replay", (dir / "run.rec").string(), "--dump", (dir / "replayed.json").string()});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    // Unloaded once more, so that a later test in this process does not start from the replay's
    // data.
    GameData::Unload();
    const std::string a = Read(dir / "recorded.json"), b = Read(dir / "replayed.json");
    EXPECT_FALSE(a.empty());
    // EXPECT_TRUE on the comparison, instead of EXPECT_EQ, keeps two whole dumps out of the
    // failure message.
    EXPECT_TRUE(a == b) << "the replay ended in another state";
    EXPECT_NE(Read(dir / "run.rec").find("\"key\":\"Space\""), std::string::npos) << "keys are recorded";
}

// A small phone's page (320 x 568 CSS px at ratio 2): its menu is laid out for its density, so the
// replay must lay it out the same to find the recorded touches' buttons.
TEST_F(Replay, APhonesDensityIsRecordedAndReplayed) {
    const fs::path script = dir / "input.json";
    std::ofstream(script) << R"({"events": [{"frame": 10, "press": "settings"}]})";
    // 640x1136 is the phone's 320 x 568 multiplied by its ratio of 2. The replay below is given
    // neither --window nor --pixel-ratio, so both must come from the recording.
    const auto recorded = RunArgs({"--headless", "--scene", "MainMenu", "--frames", "40", "--window", "640x1136", "--pixel-ratio", "2",
                                   "--input", script.string(), "--record", (dir / "run.rec").string(), "--dump",
                                   (dir / "recorded.json").string()});
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    // Checked apart from the dumps, so a density that was not recorded shows up here by name and
    // not only as two dumps that differ.
    EXPECT_EQ(tidefang::LoadRecording(dir / "run.rec").run["pixelRatio"], 2.0);
    GameData::Unload();
    const auto replayed = RunArgs({"--headless", "--replay", (dir / "run.rec").string(), "--dump", (dir / "replayed.json").string()});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    GameData::Unload();
    const std::string a = Read(dir / "recorded.json"), b = Read(dir / "replayed.json");
    // Equal dumps say something about the density only if they contain a value that depends on it.
    EXPECT_NE(a.find("\"scaleFactor\""), std::string::npos) << "the dump holds the canvases' scale";
    EXPECT_TRUE(a == b) << "the replay ended in another state";
}

using Kind = tf::QueuedInput::Kind;

// Compares the fields the tables set, floats without tolerance, because a value such as -0.3f must
// come back from its text form as the same float. A field added to QueuedInput has to be added
// here too, or its loss would go unnoticed.
bool operator==(const tf::QueuedInput& a, const tf::QueuedInput& b) {
    return a.kind == b.kind && a.code == b.code && a.position == b.position && a.axis == b.axis && a.value == b.value;
}

// Shows an event as JSON text, through the codec's own writer, for the failure messages.
std::string Describe(const tf::QueuedInput& e) { return tf::DumpJson(tf::WriteQueuedInput(e)); }

// One of each kind, the focus both ways, and the limits' edges.
const tf::QueuedInput kEveryKind[] = {
    {Kind::TouchDown, 3, {10.5f, 20.25f}, {}, 0},
    {Kind::TouchMove, 3, {-4.75f, tf::kMaxInputPixels}, {}, 0},
    {Kind::TouchUp, 3, {}, {}, 0},
    {Kind::TouchDown, tf::kMaxFingerId, {0.1f, 719.9f}, {}, 0},
    {Kind::TouchCancel, tf::kMaxFingerId, {}, {}, 0},
    {Kind::Axis, 0, {}, "RightStickX", -0.3f},
    {Kind::Axis, 0, {}, "Horizontal", 1},
    {Kind::Back, 0, {}, {}, 0},
    {Kind::KeyDown, static_cast<int>(tf::Key::Space), {}, {}, 0},
    {Kind::KeyUp, static_cast<int>(tf::Key::PadRightTrigger), {}, {}, 0},
    {Kind::MouseDelta, 0, {30, -7.125f}, {}, 0},
    {Kind::Focus, 0, {}, {}, 0},
    {Kind::Focus, 1, {}, {}, 0},
};

// What reaches the input queue in each frame, and the screen then.
struct Heard {
    // One list for each call of the recorder hook, an empty one for a frame without input, so the
    // index is the frame number less 1.
    std::vector<std::vector<tf::QueuedInput>> events;
    // The hook appends to both vectors in the same call, so equal indices mean the same frame.
    std::vector<std::pair<int, int>> screens;
};

// Queues the table in frame 2 (and in frame 3 what live sources may give beyond the limits) and
// resizes the screen in frame 3, as the window does in the input phase.
class LiveSource final : public tf::Subsystem {
public:
    std::string_view Name() const override { return "test source"; }
    // Frames 1 and 4 get nothing, which shows that a frame without input is recorded and played
    // back as well.
    void OnInput() override {
        const long frame = tf::Time::FrameCount();
        // The count is 1 in the first frame, so the table lands in frames[1] of the recording.
        if (frame == 2)
            for (const auto& e : kEveryKind) tf::Input::Queue(e);
        if (frame == 3) {
            // Set in the input phase, so the new size belongs to frame 3's own line and not to
            // frame 4's.
            tf::Screen::SetSize(800, 600);
            tf::Input::QueueTouchDown(-1, {1, 1});                     // no finger: dropped
            tf::Input::QueueMouseDelta({std::nanf(""), 0});            // dropped
            tf::Input::QueueTouchDown(5, {3e12f, -3e12f});             // kept at the limit
            tf::Input::QueueAxis("LeftStickY", 4);                     // kept at 1
        }
    }
};

// What is left of frame 3's four calls, in call order: finger -1 and the NaN motion give no event,
// 3e12 and -3e12 are cut to the limit on their own side, and the axis value 4 becomes 1.
const tf::QueuedInput kBeyondTheLimits[] = {
    {Kind::TouchDown, 5, {tf::kMaxInputPixels, -tf::kMaxInputPixels}, {}, 0},
    {Kind::Axis, 0, {}, "LeftStickY", 1},
};

// Compares the loaded file with the tables first and the played-back events afterwards, so a
// failure points either at writing and reading or at the player.
TEST_F(Replay, EveryEventKindAndAResizeComeBackThroughTheWriterTheReaderAndThePlayer) {
    const fs::path file = dir / "kinds.rec";
    const std::pair<int, int> start{tf::ScreenState{}.width, tf::ScreenState{}.height};  // each run's own
    // If the default size were already 800 x 600, the resize in frame 3 would change nothing and
    // no screen line would be due.
    ASSERT_NE(start, std::make_pair(800, 600));
    {
        tidefang::PrepareHeadlessRun(1);
        tf::Prefs::OpenInMemory();
        tf::RuntimeOptions options;
        options.fixedFrameDuration = 0.025f;
        tf::Runtime runtime(options);
        runtime.AddSubsystem(std::make_unique<LiveSource>());
        tidefang::RunOptions o;
        o.scene = "SeaShowcase";
        tidefang::Recorder recorder(file);
        std::string error;
        // The description must reach the recorder before the first frame, because the file's first
        // line comes from it and the frames follow.
        ASSERT_TRUE(recorder.Start(tidefang::DescribeRun(o, 1, start.first, start.second, nullptr), error)) << error;
        for (int i = 0; i < 4; ++i) runtime.Frame();
        // The result is asserted, so a failed write stops the test here and does not turn up later
        // as a puzzling load error.
        ASSERT_TRUE(recorder.Finish(error)) << error;
        runtime.Shutdown();
        tf::Prefs::Close();
    }

    // Shared, because the frame-duration callback and the player below both hold on to the
    // recording.
    auto recording = std::make_shared<tidefang::Recording>(tidefang::LoadRecording(file));
    ASSERT_EQ(recording->frames.size(), 4u);
    const std::vector<tf::QueuedInput> table(std::begin(kEveryKind), std::end(kEveryKind));
    const std::vector<tf::QueuedInput> beyond(std::begin(kBeyondTheLimits), std::end(kBeyondTheLimits));
    // One list per frame: nothing, the whole table, the clamped remainder, nothing. The loaded
    // file and the playback are both held against it.
    const std::vector<std::vector<tf::QueuedInput>> expected{{}, table, beyond, {}};
    for (size_t f = 0; f < 4; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_EQ(recording->frames[f].dt, 0.025f);
        // f counts from 0 and frames from 1, so f == 2 is frame 3, the one in which LiveSource
        // resizes.
        const std::optional<std::pair<int, int>> screen = f == 2 ? std::optional(std::make_pair(800, 600)) : std::nullopt;
        EXPECT_TRUE(recording->frames[f].screen == screen) << "a screen line where the size changed, and only there";
        // Fatal on purpose: the loop below indexes the read events by the expected count and would
        // run past the end of a shorter list.
        ASSERT_EQ(recording->frames[f].events.size(), expected[f].size());
        for (size_t i = 0; i < expected[f].size(); ++i)
            EXPECT_TRUE(recording->frames[f].events[i] == expected[f][i])
                << "wrote " << Describe(expected[f][i]) << ", read " << Describe(recording->frames[f].events[i]);
    }

    // Played back, each frame queues what it recorded, on the screen it had.
    Heard heard;
    {
        tidefang::PrepareHeadlessRun(1);
        tf::RuntimeOptions options;
        // Frames are asked for by number, counted from 1, hence the subtraction. at() throws if a
        // frame beyond the recording is asked for, where plain indexing would read past the end.
        options.frameDurations = [recording](long frame) { return recording->frames.at(static_cast<size_t>(frame - 1)).dt; };
        tf::Runtime runtime(options);
        // If it were not cut off, frame 2 would hold the table's 13 events twice, 26 in all.
        runtime.AddSubsystem(std::make_unique<LiveSource>());  // cut off while the replay plays
        runtime.AddSubsystem(std::make_unique<tidefang::ReplayPlayer>(recording));
        // The events are copied because a span does not own what it points at. The screen size is
        // read in the same call, so it is the size in force when these events were delivered.
        tf::Input::SetRecorder([&](std::span<const tf::QueuedInput> events) {
            heard.events.emplace_back(events.begin(), events.end());
            heard.screens.emplace_back(tf::Screen::Width(), tf::Screen::Height());
        });
        for (int i = 0; i < 4; ++i) runtime.Frame();
        // The hook refers to a local of this test, so it is taken off before that local goes away.
        tf::Input::SetRecorder(nullptr);
        // Four recorded frames of 0.025 s make 0.1 s; the comparison allows for the rounding of
        // the sum.
        EXPECT_FLOAT_EQ(tf::Time::Now(), 0.1f);
        runtime.Shutdown();
    }
    ASSERT_EQ(heard.events.size(), 4u);
    for (size_t f = 0; f < 4; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        // Frame 3 has its new size by the time its events are delivered, and frame 4, which has no
        // screen line, keeps it.
        EXPECT_EQ(heard.screens[f], f < 2 ? start : std::make_pair(800, 600));
        ASSERT_EQ(heard.events[f].size(), expected[f].size());
        for (size_t i = 0; i < expected[f].size(); ++i) EXPECT_TRUE(heard.events[f][i] == expected[f][i]) << Describe(expected[f][i]);
    }
}

// Input scripts and recordings read touches, axes and mouse motion with one codec: what one takes,
// the other takes, at the same edges.
TEST_F(Replay, InputScriptsAndRecordingsKeepTheSameLimits) {
    const std::string header = tf::DumpJson(nlohmann::json{{"recording", "tidefang"}, {"format", 1}, {"version", "1.0.0"},
                                                            {"scene", "SeaShowcase"}, {"seed", 1}, {"screen", {640, 360}}, {"prefs", nlohmann::json::object()}});
    const struct {
        const char* event;  // as both formats write it
        bool accepted;
        // Begins with the member at fault, since the check puts the event's path in front of it.
        // It is not used for accepted cases.
        const char* message;
    } cases[] = {
        {R"({"touch": "down", "id": 2147483647, "x": 1e9, "y": -1e9})", true, ""},
        {R"({"touch": "up", "id": 2147483648})", false, "id: must be a finger id (0 to 2147483647)"},
        {R"({"touch": "up", "id": -1})", false, "id: must be a finger id"},
        {R"({"touch": "move", "id": 1, "x": 1.5e9, "y": 0})", false, "x: must be at most 1e9 pixels from 0"},
        {R"({"touch": "move", "id": 1, "x": 1e39, "y": 0})", false, "x: is out of range for a float"},
        {R"({"touch": "down", "id": 1, "x": "10", "y": 0})", false, "x: must be a number of pixels"},
        {R"({"touch": "down", "id": 1, "y": 0})", false, "x: is missing"},
        {R"({"axis": "Horizontal", "value": -1})", true, ""},
        {R"({"axis": "Horizontal", "value": 1.5})", false, "value: must be between -1 and 1"},
        {R"({"mouse": [-1e9, 1e9]})", true, ""},
        {R"({"mouse": [2e9, 0]})", false, "mouse[0]: must be at most 1e9 pixels from 0"},
        {R"({"mouse": [1]})", false, "mouse: must be [dx, dy] in pixels"},
        {R"({"focus": false})", true, ""},
        {R"({"focus": 0})", false, "focus: must be true or false"},
    };
    // Each event goes to both readers, and an error text left empty means it was taken. Finger id
    // 2147483647, the largest int, passes and 2147483648 does not; 1.5e9 breaks the pixel limit,
    // while 1e39 already fails as too large for a float.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        std::string scriptError;
        try {
            std::string event = c.event;
            // A script's event names its frame itself, while in a recording the line around it
            // does. The member goes in right after the opening brace, at index 1, and the rest of
            // the event stays as it is.
            event.insert(1, R"("frame": 1, )");
            tf::InputScript::Parse(R"({"events": [)" + event + "]}", "s.json");
        } catch (const std::exception& e) {
            scriptError = e.what();
        }
        const fs::path file = dir / "limits.rec";
        // The cases share one file name, so each truncates it. The stream is a temporary and
        // closes at the end of this statement, before LoadRecording opens the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << header << "\n" << R"({"frame": 1, "dt": 0.02, "events": [)" << c.event << "]}\n";
        std::string replayError;
        try {
            tidefang::LoadRecording(file);
        } catch (const std::exception& e) {
            replayError = e.what();
        }
        if (c.accepted) {
            EXPECT_EQ(scriptError, "");
            EXPECT_EQ(replayError, "");
        } else {
            EXPECT_NE(scriptError.find(std::string("events[0].") + c.message), std::string::npos) << scriptError;
            EXPECT_NE(replayError.find(std::string("line 2: events[0].") + c.message), std::string::npos) << replayError;
        }
    }
}

// Each case is a whole recording handed to --replay, and must end with exit code 2 and the
// expected words in stderr.
TEST_F(Replay, RefusesOtherVersionsDamagedFilesAndOptionsItDecides) {
    const std::string run =
        R"({"recording":"tidefang","format":1,"version":"1.0.0","scene":"SeaShowcase","seed":1,"screen":[640,360],"prefs":{}})";
    const std::string frame1 = R"({"frame":1,"dt":0.016})", frame2 = R"({"frame":2,"dt":0.016})";
    const struct {
        const char* name;
        // The format 7 case has no scene, seed, screen or prefs and must still be refused for its
        // format, so that check has to come before the search for the other members.
        std::string text;
        // Arguments added after --replay. The recording already fixes the scene and the density,
        // so giving either again is refused even when the file is good.
        std::vector<std::string> extra;
        const char* message;
    } cases[] = {
        {"other version", R"({"recording":"tidefang","format":1,"version":"0.9.0","scene":"SeaShowcase","seed":1,"screen":[640,360],"prefs":{}})" "\n" + frame1,
         {}, "was recorded by tidefang 0.9.0"},
        {"other format", R"({"recording":"tidefang","format":7,"version":"1.0.0"})" "\n" + frame1, {}, "recording format 7"},
        {"not a recording", R"({"events": []})" "\n", {}, "is not a tidefang recording"},
        {"cut line", run + "\n" + R"({"frame":1,"dt":0.0)", {}, "line 2: "},
        {"frames out of order", run + "\n" + frame2 + "\n", {}, "line 2: must be frame 1"},
        {"bad event", run + "\n" + R"({"frame":1,"dt":0.016,"events":[{"key":"Hyper","down":true}]})", {}, "line 2: events[0].key: unknown key \"Hyper\""},
        {"no frames", run + "\n", {}, "holds no frames"},
        {"empty", "", {}, "is empty"},
        {"an option it decides", run + "\n" + frame1 + "\n", {"--scene", "Splash"}, "--replay and --scene"},
        {"the density it decides", run + "\n" + frame1 + "\n", {"--pixel-ratio", "2"}, "--replay and --pixel-ratio"},
        {"a touch beyond the limits", run + "\n" + R"({"frame":1,"dt":0.016,"events":[{"touch":"up","id":-2}]})", {},
         "line 2: events[0].id: must be a finger id"},
        {"an unknown member in an event", run + "\n" + R"({"frame":1,"dt":0.016,"events":[{"back":true,"twice":true}]})", {},
         "line 2: events[0].twice: unknown key"},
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

// The first line's members are checked for their type, and those a command line could give are
// refused as the command line refuses them.
TEST_F(Replay, RefusesAHeaderMemberOfTheWrongTypeOrThatTheCommandLineRefuses) {
    // Each case replaces or adds a single member of this header, so a refusal has only that cause.
    // It has no pixelRatio, and the run at the end shows that a header without one still replays.
    const nlohmann::json good = {{"recording", "tidefang"}, {"format", 1}, {"version", "1.0.0"}, {"scene", "SeaShowcase"},
                                 {"seed", 1}, {"screen", {640, 360}}, {"android", "none"}, {"reachability", ""},
                                 {"deviceSdk", nullptr}, {"deviceModel", ""}, {"prefs", nlohmann::json::object()}};
    const struct {
        const char* member;
        // Held as JSON so a case can have a value of any type. 1ll << 40 passes as a whole number
        // and is refused only afterwards, for its size.
        nlohmann::json value;
        // The complete text after the file's name. Values are quoted as JSON, which is how the
        // text "1" is told from a number.
        std::string message;
    } cases[] = {
        {"format", "1", "line 1: \"format\" must be a whole number, not \"1\""},
        {"format", nullptr, "line 1: \"format\" must be a whole number, not null"},
        {"format", 1.5, "line 1: \"format\" must be a whole number, not 1.5"},
        {"recording", 5, "line 1: is not a tidefang recording (\"recording\" must be \"tidefang\")"},
        {"version", 1, "line 1: \"version\" must be text, not 1"},
        {"android", "bogus", "line 1: \"android\" \"bogus\" is refused: --android: must be none or desktop"},
        {"android", 3, "line 1: \"android\" must be text, not 3"},
        {"reachability", "sometimes", "line 1: \"reachability\" \"sometimes\" is refused: must be \"online\", \"offline\" or empty"},
        {"deviceSdk", "33", "line 1: \"deviceSdk\" must be a whole number or null, not \"33\""},
        {"deviceSdk", 1ll << 40, "line 1: \"deviceSdk\" 1099511627776 is refused: --device-sdk: \"1099511627776\" is too large (at most 2147483647)"},
        {"deviceModel", false, "line 1: \"deviceModel\" must be text, not false"},
        {"pixelRatio", "2", "line 1: \"pixelRatio\" must be a number"},
        {"pixelRatio", 20, "line 1: \"pixelRatio\" 20 is refused: --pixel-ratio: must be 0.25 to 8"},
    };
    const fs::path file = dir / "header.rec";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.value.dump());
        nlohmann::json run = good;
        // Changes a copy, so the cases do not pile up. The index operator adds the member where
        // the header has none, as with pixelRatio.
        run[c.member] = c.value;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << run.dump() << "\n" << R"({"frame":1,"dt":0.016})" << "\n";
        const auto r = RunArgs({"--headless", "--replay", file.string()});
        EXPECT_EQ(r.code, 2);
        // The whole of stderr is compared, so the run may print nothing besides the refusal.
        EXPECT_EQ(r.err, "tidefang: --replay: " + file.string() + " " + c.message + "\n");
    }
    // The same refusal as the option's own.
    const auto option = RunArgs({"--headless", "--scene", "SeaShowcase", "--android", "bogus"});
    EXPECT_EQ(option.code, 2);
    // The header's case carries this same wording after its "is refused: ", so the two would part
    // if either got a check of its own.
    EXPECT_EQ(option.err, "tidefang: --android: must be none or desktop\n");
    // The good header replays.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << good.dump() << "\n" << R"({"frame":1,"dt":0.016})" << "\n";
    const auto r = RunArgs({"--headless", "--replay", file.string()});
    EXPECT_EQ(r.code, 0) << r.err;
}

}  // namespace
}  // namespace tftest
