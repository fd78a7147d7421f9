#include "app/Recording.h"

#include <cmath>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Keys.h"
#include "platform/prefs/Prefs.h"

namespace tidefang {

namespace {

using Json = nlohmann::json;
using Kind = tf::QueuedInput::Kind;

constexpr int kFormat = 1;

Json EventJson(const tf::QueuedInput& e) {
    switch (e.kind) {
        case Kind::TouchDown:
        case Kind::TouchMove: {
            const char* phase = e.kind == Kind::TouchDown ? "down" : "move";
            return {{"touch", phase}, {"id", e.code}, {"x", e.position.x}, {"y", e.position.y}};
        }
        case Kind::TouchUp: return {{"touch", "up"}, {"id", e.code}};
        case Kind::TouchCancel: return {{"touch", "cancel"}, {"id", e.code}};
        case Kind::Axis: return {{"axis", e.axis}, {"value", e.value}};
        case Kind::Back: return {{"back", true}};
        case Kind::KeyDown:
        case Kind::KeyUp:
            return {{"key", std::string(tf::KeyName(static_cast<tf::Key>(e.code)))}, {"down", e.kind == Kind::KeyDown}};
        case Kind::MouseDelta: return {{"mouse", {e.position.x, e.position.y}}};
        case Kind::Focus: return {{"focus", e.code != 0}};
    }
    return {};
}

struct LineError {
    std::string message;
};

float Finite(const Json& j, const char* what) {
    if (!j.is_number()) throw LineError{std::string(what) + " must be a number"};
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e9) throw LineError{std::string(what) + " is out of range"};
    return static_cast<float>(v);
}

int Integer(const Json& j, const char* what, long long min, long long max) {
    if (!j.is_number_integer()) throw LineError{std::string(what) + " must be an integer"};
    const auto v = j.get<long long>();
    if (v < min || v > max) throw LineError{std::string(what) + " is out of range"};
    return static_cast<int>(v);
}

tf::QueuedInput ReadEvent(const Json& j) {
    if (!j.is_object()) throw LineError{"an event must be an object"};
    tf::QueuedInput e;
    if (j.contains("touch")) {
        const std::string phase = j["touch"].is_string() ? j["touch"].get<std::string>() : "";
        e.code = Integer(j.value("id", Json()), "a touch's id", 0, 1 << 20);
        if (phase == "down" || phase == "move") {
            e.kind = phase == "down" ? Kind::TouchDown : Kind::TouchMove;
            e.position = {Finite(j.value("x", Json()), "x"), Finite(j.value("y", Json()), "y")};
        } else if (phase == "up" || phase == "cancel") {
            e.kind = phase == "up" ? Kind::TouchUp : Kind::TouchCancel;
        } else {
            throw LineError{"\"touch\" must be down, move, up or cancel"};
        }
    } else if (j.contains("axis")) {
        if (!j["axis"].is_string()) throw LineError{"\"axis\" must be a name"};
        e.kind = Kind::Axis;
        e.axis = j["axis"].get<std::string>();
        e.value = Finite(j.value("value", Json()), "an axis value");
    } else if (j.contains("back")) {
        e.kind = Kind::Back;
    } else if (j.contains("key")) {
        const auto key = j["key"].is_string() ? tf::KeyByName(j["key"].get<std::string>()) : std::nullopt;
        if (!key) throw LineError{"unknown key " + j["key"].dump()};
        if (!j.value("down", Json()).is_boolean()) throw LineError{"a key event needs \"down\": true or false"};
        e.kind = j["down"].get<bool>() ? Kind::KeyDown : Kind::KeyUp;
        e.code = static_cast<int>(*key);
    } else if (j.contains("mouse")) {
        const Json& m = j["mouse"];
        if (!m.is_array() || m.size() != 2) throw LineError{"\"mouse\" must be [dx, dy]"};
        e.kind = Kind::MouseDelta;
        e.position = {Finite(m[0], "dx"), Finite(m[1], "dy")};
    } else if (j.contains("focus")) {
        if (!j["focus"].is_boolean()) throw LineError{"\"focus\" must be true or false"};
        e.kind = Kind::Focus;
        e.code = j["focus"].get<bool>() ? 1 : 0;
    } else {
        throw LineError{"unknown event " + tf::DumpJson(j)};
    }
    return e;
}

std::pair<int, int> ReadScreen(const Json& j) {
    if (!j.is_array() || j.size() != 2) throw LineError{"\"screen\" must be [width, height]"};
    return {Integer(j[0], "the screen width", 1, 16384), Integer(j[1], "the screen height", 1, 16384)};
}

void CheckRun(const Json& run) {
    if (!run.is_object() || run.value("recording", "") != "tidefang") throw LineError{"is not a tidefang recording"};
    if (run.value("format", 0) != kFormat)
        throw LineError{"has recording format " + tf::DumpJson(run.value("format", Json())) + "; this tidefang reads format " +
                        std::to_string(kFormat)};
    const std::string version = run.value("version", "");
    if (version != tf::Application::ProjectVersion())
        throw LineError{"was recorded by tidefang " + (version.empty() ? "of an unknown version" : version) + "; this is " +
                        tf::Application::ProjectVersion() + ", whose frames would differ"};
    const bool named = run.contains("scene") && run["scene"].is_string();
    const bool file = run.contains("sceneFile") && run["sceneFile"].is_string();
    if (named == file) throw LineError{"must give exactly one of \"scene\" and \"sceneFile\""};
    if (!run.value("seed", Json()).is_number_unsigned()) throw LineError{"\"seed\" must be an unsigned integer"};
    ReadScreen(run.value("screen", Json()));
    if (!run.value("prefs", Json()).is_object()) throw LineError{"\"prefs\" must be an object"};
    for (const auto& [key, value] : run["prefs"].items())
        if (!value.is_string() && !value.is_number_integer()) throw LineError{"the preference \"" + key + "\" must be text or an integer"};
    if (run.contains("ads") && !run["ads"].is_null() && !run["ads"].is_object()) throw LineError{"\"ads\" must be an object"};
}

}  // namespace

Recording LoadRecording(const std::filesystem::path& file) {
    std::string text, error;
    if (!tf::ReadWholeFile(file, text, error, std::size_t{256} << 20)) throw UsageError("--replay: " + file.string() + " " + error);
    Recording recording;
    size_t start = 0;
    long line = 0;
    try {
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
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
            if (!(frame.dt > 0) || frame.dt > 1) throw LineError{"\"dt\" must be more than 0 and at most 1 second"};
            if (doc->contains("screen")) frame.screen = ReadScreen((*doc)["screen"]);
            if (doc->contains("events")) {
                if (!(*doc)["events"].is_array()) throw LineError{"\"events\" must be an array"};
                for (const Json& e : (*doc)["events"]) frame.events.push_back(ReadEvent(e));
            }
            recording.frames.push_back(std::move(frame));
        }
    } catch (const LineError& e) {
        throw UsageError("--replay: " + file.string() + " line " + std::to_string(line) + ": " + e.message);
    }
    if (line == 0) throw UsageError("--replay: " + file.string() + " is empty");
    if (recording.frames.empty()) throw UsageError("--replay: " + file.string() + " holds no frames");
    return recording;
}

void ApplyRecording(const Recording& recording, RunOptions& o) {
    const std::pair<const char*, bool> decided[] = {
        {"--scene", !o.scene.empty()},          {"--scene-file", !o.sceneFile.empty()},
        {"--seed", o.seed.has_value()},         {"--input", !o.inputFile.empty()},
        {"--ads", !o.adsFile.empty()},          {"--dt", o.dt.has_value()},
        {"--window", o.windowWidth.has_value()}, {"--android", !o.android.empty()},
        {"--offline/--online", !o.reachability.empty()}, {"--device-sdk", o.deviceSdk.has_value()},
        {"--device-model", !o.deviceModel.empty()},  {"--data-dir", !o.dataDir.empty()},
        {"--record", !o.record.empty()},        {"--seconds", o.seconds.has_value()},
        {"--autoplay", o.autoplay}};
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
    if (run.value("android", Json()).is_string()) o.android = run["android"].get<std::string>();
    if (run.value("reachability", Json()).is_string()) o.reachability = run["reachability"].get<std::string>();
    if (run.value("deviceSdk", Json()).is_number_integer()) o.deviceSdk = run["deviceSdk"].get<int>();
    if (run.value("deviceModel", Json()).is_string()) o.deviceModel = run["deviceModel"].get<std::string>();
    if (run.contains("ads") && run["ads"].is_object()) o.adsText = tf::DumpJson(run["ads"]);
    const long frames = static_cast<long>(recording.frames.size());
    if (o.frames && *o.frames > frames)
        throw UsageError("--frames: the recording holds " + std::to_string(frames) + " frames");
    if (!o.frames) o.frames = frames;
}

Json DescribeRun(const RunOptions& o, unsigned long long seed, int screenWidth, int screenHeight, const Json& ads) {
    Json prefs = Json::object();
    for (const auto& [key, value] : tf::Prefs::Store().Entries())
        std::visit([&, &k = key](const auto& v) { prefs[k] = v; }, value);
    Json run = {{"recording", "tidefang"},  {"format", kFormat},        {"version", tf::Application::ProjectVersion()},
                {"seed", seed},              {"screen", {screenWidth, screenHeight}},
                {"android", o.android},      {"reachability", o.reachability},
                {"deviceModel", o.deviceModel}, {"ads", ads},           {"prefs", prefs}};
    run["deviceSdk"] = o.deviceSdk ? Json(*o.deviceSdk) : Json();
    if (!o.sceneFile.empty())
        run["sceneFile"] = o.sceneFile;
    else
        run["scene"] = o.scene;
    return run;
}

Recorder::Recorder(std::filesystem::path file) : m_File(std::make_unique<tf::OutputFile>(std::move(file))) {}

Recorder::~Recorder() { tf::Input::SetRecorder(nullptr); }

bool Recorder::Start(Json run, std::string& error) {
    if (!m_File->Open(error)) return false;
    m_Screen = {run["screen"][0].get<int>(), run["screen"][1].get<int>()};
    m_File->Write(tf::DumpJson(run) + "\n");
    tf::Input::SetRecorder([this](std::span<const tf::QueuedInput> events) { OnFrame(events); });
    return true;
}

void Recorder::OnFrame(std::span<const tf::QueuedInput> events) {
    Json line = {{"frame", tf::Time::FrameCount()}, {"dt", tf::Time::UnscaledDeltaTime()}};
    // The window reports a new size in the input phase, just before the events apply.
    const std::pair<int, int> screen{tf::Screen::Width(), tf::Screen::Height()};
    if (screen != m_Screen) {
        line["screen"] = {screen.first, screen.second};
        m_Screen = screen;
    }
    if (!events.empty()) {
        Json list = Json::array();
        for (const auto& e : events) list.push_back(EventJson(e));
        line["events"] = std::move(list);
    }
    m_File->Write(tf::DumpJson(line) + "\n");
}

bool Recorder::Finish(std::string& error) {
    tf::Input::SetRecorder(nullptr);
    return m_File->Commit(error);
}

ReplayPlayer::ReplayPlayer(std::shared_ptr<const Recording> recording) : m_Recording(std::move(recording)) {
    m_Screen = ReadScreen(m_Recording->run["screen"]);
    tf::Input::SetReplaying(true);
}

ReplayPlayer::~ReplayPlayer() { tf::Input::SetReplaying(false); }

void ReplayPlayer::OnInput() {
    const long frame = tf::Time::FrameCount();
    if (frame < 1 || frame > static_cast<long>(m_Recording->frames.size())) return;
    const Recording::Frame& f = m_Recording->frames[static_cast<size_t>(frame - 1)];
    // Every frame: a window of another size would otherwise lay the UI out for itself.
    if (f.screen) m_Screen = *f.screen;
    tf::Screen::SetSize(m_Screen.first, m_Screen.second);
    for (const auto& e : f.events) tf::Input::QueueReplayed(e);
}

}  // namespace tidefang
