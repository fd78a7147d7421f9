#pragma once
// Recordings of a run (--record) and their replay (--replay): how the run started, the
// preferences it started from, and every frame's duration and input events, whatever their
// source. A replay feeds the same frames through the same queue and so ends in the same state.
//
// Format: JSON lines. The first line describes the run:
//   {"recording": "tidefang", "format": 1, "version": "1.0.0", "scene": "GamePlay", "seed": 7,
//    "screen": [1280, 720], "android": "none", "reachability": "", "deviceSdk": null,
//    "deviceModel": "", "ads": {...} or null, "prefs": {"KEY": "text" or 12, ...}, "pixelRatio": 1}
// ("pixelRatio", the screen's device pixels per CSS px, is 1 when absent)
// then one line per frame, in order from frame 1:
//   {"frame": 1, "dt": 0.016666668, "events": [{"touch": "down", "id": 0, "x": 10, "y": 20}, ...]}
// with "screen": [w, h] on a frame where the screen size changed. Events are written and read by
// the queued-input codec (platform/input/InputCodec.h), whose limits the input queue keeps.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "platform/core/Subsystem.h"
#include "platform/input/Input.h"

namespace tf {
class OutputFile;
}

namespace tidefang {

struct Recording {
    nlohmann::json run;  ///< the first line, checked
    struct Frame {
        float dt = 0;
        std::vector<tf::QueuedInput> events;
        std::optional<std::pair<int, int>> screen;
    };
    std::vector<Frame> frames;  ///< frame N at index N - 1
};

/// Reads a recording; throws UsageError naming the file, the line and what is wrong (another
/// version, a damaged line, frames out of order, a header member of the wrong type or one that its
/// command-line option would refuse).
Recording LoadRecording(const std::filesystem::path& file);

/// Takes the scene, seed, screen and device of the recorded run into `o`; refuses options that the
/// recording decides itself. Throws UsageError.
void ApplyRecording(const Recording& recording, RunOptions& o);

/// Writes a recording while a run goes on. The file replaces an earlier one only when the run
/// ends and all of it was written.
class Recorder {
public:
    explicit Recorder(std::filesystem::path file);
    ~Recorder();
    /// The first line; the recorder then hears every frame's input.
    bool Start(nlohmann::json run, std::string& error);
    bool Finish(std::string& error);

private:
    void OnFrame(std::span<const tf::QueuedInput> events);
    std::unique_ptr<tf::OutputFile> m_File;
    std::pair<int, int> m_Screen{0, 0};
};

/// Queues a recording's events in their frames and nothing else: while it plays, the live sources
/// are cut off (Input::SetReplaying).
class ReplayPlayer final : public tf::Subsystem {
public:
    explicit ReplayPlayer(std::shared_ptr<const Recording> recording);
    ~ReplayPlayer() override;
    std::string_view Name() const override { return "replay"; }
    void OnInput() override;

private:
    std::shared_ptr<const Recording> m_Recording;
};

/// The run's description for the first line, from the options the run was started with.
nlohmann::json DescribeRun(const RunOptions& o, unsigned long long seed, int screenWidth, int screenHeight,
                           const nlohmann::json& ads);

}  // namespace tidefang
