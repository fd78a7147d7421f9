/*
 * Writes a run as JSON lines, reads such a file back under strict checks and plays it. When
 * recording, DescribeRun builds the first line, Recorder::Start writes it and hooks the input
 * system, OnFrame adds a line at each call, and Finish commits the file. When replaying,
 * LoadRecording checks the whole file before anything runs, ApplyRecording turns the first line
 * into run options, and ReplayPlayer picks each frame's screen size and events by the frame
 * counter. ApplyRecording relies on the checks of LoadRecording, so it must be given a recording
 * that came from there.
 */
#include "app/Recording.h"

#include <cmath>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputCodec.h"
#include "platform/prefs/Prefs.h"

namespace tidefang {

namespace {

using Json = nlohmann::json;

constexpr int kFormat = 1;

// Thrown by the checks below, which know neither the file nor the line; LoadRecording catches it
// and adds both.
struct LineError {
    std::string message;
};

// The range is tested as a double, before narrowing to float. A missing member arrives here as
// null and is refused as not a number.
float Finite(const Json& j, const char* what) {
    if (!j.is_number()) throw LineError{std::string(what) + " must be a number"};
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e9) throw LineError{std::string(what) + " is out of range"};
    return static_cast<float>(v);
}

// Compares as long long before narrowing, so 4294967297 is out of range and does not wrap to 1.
// The limits passed in must fit an int. A number written as 1280.0 is not an integer here.
int Integer(const Json& j, const char* what, long long min, long long max) {
    if (!j.is_number_integer()) throw LineError{std::string(what) + " must be an integer"};
    const auto v = j.get<long long>();
    if (v < min || v > max) throw LineError{std::string(what) + " is out of range"};
    return static_cast<int>(v);
}

std::pair<int, int> ReadScreen(const Json& j) {
    if (!j.is_array() || j.size() != 2) throw LineError{"\"screen\" must be [width, height]"};
    return {Integer(j[0], "the screen width", 1, 16384), Integer(j[1], "the screen height", 1, 16384)};
}

// A member of the first line, of the type it must have; null when absent.
const Json* Member(const Json& run, const char* key, Json::value_t type, const char* what) {
    // The returned pointer points into run and holds only while run lives unchanged.
    const auto it = run.find(key);
    if (it == run.end()) return nullptr;
    // The JSON library gives a parsed non-negative integer its own unsigned type, so comparing
    // types directly would refuse a plain 1. is_number_integer accepts both kinds.
    const bool ok = type == Json::value_t::number_integer ? it->is_number_integer() : it->type() == type;
    if (!ok) throw LineError{std::string("\"") + key + "\" must be " + what + ", not " + tf::DumpJson(*it)};
    return &*it;
}

// Members a command line gives too are held to the command line's own checks, so that a recording
// cannot start a run that the same options would not.
void CheckAsOption(const Json& value, const char* key, const std::vector<std::string>& args) {
    // Parses a command line made of this one option and drops the result; only a refusal matters.
    // A deviceSdk of 30 is tried as "--device-sdk" "30".
    try {
        ParseCommandLine(args);
    } catch (const UsageError& e) {
        throw LineError{std::string("\"") + key + "\" " + tf::DumpJson(value) + " is refused: " + e.what()};
    }
}

// The order decides the message: the marker, format and version come first, so a foreign file or
// one of another version is named as such and not blamed for some missing member.
void CheckRun(const Json& run) {
    if (!run.is_object()) throw LineError{"is not a tidefang recording"};
    if (const auto it = run.find("recording"); it == run.end() || *it != "tidefang")
        throw LineError{"is not a tidefang recording (\"recording\" must be \"tidefang\")"};
    const Json* format = Member(run, "format", Json::value_t::number_integer, "a whole number");
    if (!format || *format != kFormat)
        throw LineError{"has recording format " + (format ? tf::DumpJson(*format) : std::string("(none)")) +
                        "; this tidefang reads format " + std::to_string(kFormat)};
    const Json* version = Member(run, "version", Json::value_t::string, "text");
    if (!version || version->get<std::string>() != tf::Application::ProjectVersion())
        throw LineError{"was recorded by tidefang " + (version ? version->get<std::string>() : "of an unknown version") + "; this is " +
                        tf::Application::ProjectVersion() + ", whose frames would differ"};
    const bool named = run.contains("scene") && run["scene"].is_string();
    const bool file = run.contains("sceneFile") && run["sceneFile"].is_string();
    // Equal flags mean that both scenes were given or neither.
    if (named == file) throw LineError{"must give exactly one of \"scene\" and \"sceneFile\""};
    // An absent member reads as null, so one type test covers both a missing and a wrong value. A
    // negative seed is refused too.
    if (!run.value("seed", Json()).is_number_unsigned()) throw LineError{"\"seed\" must be an unsigned integer"};
    // Called only for its checks; ApplyRecording reads the size again.
    ReadScreen(run.value("screen", Json()));
    if (!run.value("prefs", Json()).is_object()) throw LineError{"\"prefs\" must be an object"};
    for (const auto& [key, value] : run["prefs"].items())
        if (!value.is_string() && !value.is_number_integer()) throw LineError{"the preference \"" + key + "\" must be text or an integer"};
    if (run.contains("ads") && !run["ads"].is_null() && !run["ads"].is_object()) throw LineError{"\"ads\" must be an object"};

    // An empty text stands for an option that was not given, which is how DescribeRun writes it,
    // so it is not put to the command line's checks.
    if (const Json* android = Member(run, "android", Json::value_t::string, "text"); android && !android->get<std::string>().empty())
        CheckAsOption(*android, "android", {"--android", android->get<std::string>()});
    if (const Json* reach = Member(run, "reachability", Json::value_t::string, "text")) {
        const std::string r = reach->get<std::string>();
        if (!r.empty() && r != "online" && r != "offline")
            throw LineError{"\"reachability\" " + tf::DumpJson(*reach) + " is refused: must be \"online\", \"offline\" or empty"};
    }
    // DescribeRun writes null when no SDK was given. Null is let through first because Member
    // would refuse it as the wrong type.
    if (const auto it = run.find("deviceSdk"); it != run.end() && !it->is_null()) {
        const Json* sdk = Member(run, "deviceSdk", Json::value_t::number_integer, "a whole number or null");
        CheckAsOption(*sdk, "deviceSdk", {"--device-sdk", tf::DumpJson(*sdk)});
    }
    if (const Json* model = Member(run, "deviceModel", Json::value_t::string, "text"); model && !model->get<std::string>().empty())
        CheckAsOption(*model, "deviceModel", {"--device-model", model->get<std::string>()});
    // Member tests for a single JSON type, but a ratio may be written as 1 or as 1.5, so it is
    // looked up by hand.
    if (const auto it = run.find("pixelRatio"); it != run.end()) {
        if (!it->is_number()) throw LineError{"\"pixelRatio\" must be a number"};
        CheckAsOption(*it, "pixelRatio", {"--pixel-ratio", tf::DumpJson(*it)});
    }
}

}  // namespace

// The file is read whole, up to 256 MiB, and nothing is returned unless every line passes.
Recording LoadRecording(const std::filesystem::path& file) {
    std::string text, error;
    if (!tf::ReadWholeFile(file, text, error, std::size_t{256} << 20)) throw UsageError("--replay: " + file.string() + " " + error);
    Recording recording;
    size_t start = 0;
    long line = 0;
    try {
        // A newline at the end of the file adds no row, because start then equals the size. A
        // blank row in the middle still goes to the parser.
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            // A view into text, which outlives the loop, so rows are not copied.
            const std::string_view row(text.data() + start, end - start);
            start = end + 1;
            ++line;
            std::string parseError;
            const auto doc = tf::ParseJsonText(row, parseError);
            if (!doc) throw LineError{parseError};
            if (line == 1) {
                CheckRun(*doc);
                recording.run = *doc;
                continue;
            }
            if (!doc->is_object()) throw LineError{"a frame must be an object"};
            const long expected = static_cast<long>(recording.frames.size()) + 1;
            if (!doc->value("frame", Json()).is_number_integer() || (*doc)["frame"].get<long long>() != expected)
                throw LineError{"must be frame " + std::to_string(expected) + " (the frames are cut or out of order)"};
            Recording::Frame frame;
            frame.dt = Finite(doc->value("dt", Json()), "\"dt\"");
            // Tested after narrowing, so a positive value too small for a float, which becomes 0,
            // is refused as well.
            if (!(frame.dt > 0) || frame.dt > 1) throw LineError{"\"dt\" must be more than 0 and at most 1 second"};
            if (doc->contains("screen")) frame.screen = ReadScreen((*doc)["screen"]);
            if (doc->contains("events")) {
                if (!(*doc)["events"].is_array()) throw LineError{"\"events\" must be an array"};
                const Json& events = (*doc)["events"];
                for (size_t i = 0; i < events.size(); ++i) {
                    try {
                        // The codec names only the bad field; the index is added here, giving for
                        // example "events[3].x: ..." after the line number.
                        frame.events.push_back(tf::ReadQueuedInput(events[i]));
                    } catch (const tf::InputFieldError& bad) {
                        throw LineError{"events[" + std::to_string(i) + "]" + (bad.field.empty() ? "" : "." + bad.field) + ": " +
                                        bad.message};
                    }
                }
            }
            recording.frames.push_back(std::move(frame));
        }
    } catch (const LineError& e) {
        throw UsageError("--replay: " + file.string() + " line " + std::to_string(line) + ": " + e.message);
    }
    // No line at all and a header without frames get different messages.
    if (line == 0) throw UsageError("--replay: " + file.string() + " is empty");
    if (recording.frames.empty()) throw UsageError("--replay: " + file.string() + " holds no frames");
    return recording;
}

void ApplyRecording(const Recording& recording, RunOptions& o) {
    // Pairs each option that the recording decides with whether the user gave it; the first one
    // given is refused. --frames is not among them, since it may shorten a replay. A new option
    // that the recording also decides needs a row here, or it would be silently overwritten or
    // mixed in.
    const std::pair<const char*, bool> decided[] = {
        {"--scene", !o.scene.empty()},          {"--scene-file", !o.sceneFile.empty()},
        {"--seed", o.seed.has_value()},         {"--input", !o.inputFile.empty()},
        {"--ads", !o.adsFile.empty()},          {"--dt", o.dt.has_value()},
        {"--window", o.windowWidth.has_value()}, {"--android", !o.android.empty()},
        {"--offline/--online", !o.reachability.empty()}, {"--device-sdk", o.deviceSdk.has_value()},
        {"--device-model", !o.deviceModel.empty()},  {"--data-dir", !o.dataDir.empty()},
        {"--record", !o.record.empty()},        {"--seconds", o.seconds.has_value()},
        {"--autoplay", o.autoplay},             {"--pixel-ratio", o.pixelRatio.has_value()}};
    for (const auto& [option, given] : decided)
        if (given)
            throw UsageError(std::string("--replay and ") + option +
                             ": a replay takes the scene, seed, screen, device, input and preferences from its recording");
    const Json& run = recording.run;
    if (run.contains("scene")) o.scene = run["scene"].get<std::string>();
    if (run.contains("sceneFile")) o.sceneFile = run["sceneFile"].get<std::string>();
    o.seed = run["seed"].get<unsigned long long>();
    const auto [w, h] = ReadScreen(run["screen"]);
    o.windowWidth = w;
    o.windowHeight = h;
    // For this and the next four members, an absent or null value fails the type test and leaves
    // the option as it was.
    if (run.value("pixelRatio", Json()).is_number()) o.pixelRatio = run["pixelRatio"].get<float>();  // checked on reading
    if (run.value("android", Json()).is_string()) o.android = run["android"].get<std::string>();
    if (run.value("reachability", Json()).is_string()) o.reachability = run["reachability"].get<std::string>();
    if (run.value("deviceSdk", Json()).is_number_integer()) o.deviceSdk = run["deviceSdk"].get<int>();
    if (run.value("deviceModel", Json()).is_string()) o.deviceModel = run["deviceModel"].get<std::string>();
    // The recorded ads go back to text, because the options take them as text here and not as a
    // file.
    if (run.contains("ads") && run["ads"].is_object()) o.adsText = tf::DumpJson(run["ads"]);
    const long frames = static_cast<long>(recording.frames.size());
    // With 600 recorded frames, --frames 300 plays the first half, 601 is refused, and no --frames
    // plays all 600.
    if (o.frames && *o.frames > frames)
        throw UsageError("--frames: the recording holds " + std::to_string(frames) + " frames");
    if (!o.frames) o.frames = frames;
}

// Reads the preferences as they are at the time of the call, so it must run before the game
// changes any, or the recording would not hold the starting ones.
Json DescribeRun(const RunOptions& o, unsigned long long seed, int screenWidth, int screenHeight, const Json& ads) {
    Json prefs = Json::object();
    // Text becomes a JSON string and an integer a JSON number, the two kinds that CheckRun
    // accepts.
    for (const auto& [key, value] : tf::Prefs::Store().Entries())
        std::visit([&, &k = key](const auto& v) { prefs[k] = v; }, value);
    // The library turns a list of pairs that start with a string into an object, while the two
    // screen integers become an array.
    Json run = {{"recording", "tidefang"},  {"format", kFormat},        {"version", tf::Application::ProjectVersion()},
                {"seed", seed},              {"screen", {screenWidth, screenHeight}},
                {"android", o.android},      {"reachability", o.reachability},
                {"deviceModel", o.deviceModel}, {"ads", ads},           {"prefs", prefs}};
    run["deviceSdk"] = o.deviceSdk ? Json(*o.deviceSdk) : Json();
    // 96 dpi gives 1 and 192 dpi gives 2.
    run["pixelRatio"] = tf::Screen::Dpi() / 96.0f;  // the layout follows the density too
    // Writes one of the two members and never both, as CheckRun demands.
    if (!o.sceneFile.empty())
        run["sceneFile"] = o.sceneFile;
    else
        run["scene"] = o.scene;
    return run;
}

// Only prepares the output; the file is opened in Start, which can report a failure.
Recorder::Recorder(std::filesystem::path file) : m_File(std::make_unique<tf::OutputFile>(std::move(file))) {}

// The hook holds this object's address, so it must be gone before the object is. A recorder
// destroyed without Finish never commits its file.
Recorder::~Recorder() { tf::Input::SetRecorder(nullptr); }

// Nothing is hooked if the file cannot be opened. The header's size becomes the last known one, so
// a frame line names the screen only when it differs from that.
bool Recorder::Start(Json run, std::string& error) {
    if (!m_File->Open(error)) return false;
    m_Screen = {run["screen"][0].get<int>(), run["screen"][1].get<int>()};
    m_File->Write(tf::DumpJson(run) + "\n");
    // Hooked after the header is written, so that no frame line can come before it.
    tf::Input::SetRecorder([this](std::span<const tf::QueuedInput> events) { OnFrame(events); });
    return true;
}

// LoadRecording wants frames from 1 without gaps, so Start must come before the first frame and
// the hook must be called once in each frame, with an empty span when nothing happened.
void Recorder::OnFrame(std::span<const tf::QueuedInput> events) {
    Json line = {{"frame", tf::Time::FrameCount()}, {"dt", tf::Time::UnscaledDeltaTime()}};
    // The window reports a new size in the input phase, just before the events apply.
    const std::pair<int, int> screen{tf::Screen::Width(), tf::Screen::Height()};
    if (screen != m_Screen) {
        line["screen"] = {screen.first, screen.second};
        m_Screen = screen;
    }
    // Quiet frames leave "events" out, which the reader takes as no events.
    if (!events.empty()) {
        Json list = Json::array();
        for (const auto& e : events) list.push_back(tf::WriteQueuedInput(e));
        line["events"] = std::move(list);
    }
    m_File->Write(tf::DumpJson(line) + "\n");
}

bool Recorder::Finish(std::string& error) {
    // Unhooked first, so that no frame is written to a file already committed.
    tf::Input::SetRecorder(nullptr);
    return m_File->Commit(error);
}

// Live input is cut off from construction until destruction, not just while frames remain.
ReplayPlayer::ReplayPlayer(std::shared_ptr<const Recording> recording) : m_Recording(std::move(recording)) {
    tf::Input::SetReplaying(true);
}

ReplayPlayer::~ReplayPlayer() { tf::Input::SetReplaying(false); }

void ReplayPlayer::OnInput() {
    const long frame = tf::Time::FrameCount();
    // Frame 1 is index 0. Frame 0 and frames past the end queue nothing; of 600 frames, the last
    // is played at count 600.
    if (frame < 1 || frame > static_cast<long>(m_Recording->frames.size())) return;
    const Recording::Frame& f = m_Recording->frames[static_cast<size_t>(frame - 1)];
    // The replay is its screen's only writer (the run starts at the recorded size, and a window
    // does not lay a replay out for itself): it changes where the recording's did.
    if (f.screen) tf::Screen::SetSize(f.screen->first, f.screen->second);
    for (const auto& e : f.events) tf::Input::QueueReplayed(e);
}

}  // namespace tidefang
