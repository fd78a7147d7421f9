#pragma once
// The command line of the tidefang executable (docs/command-line.md).

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tidefang {

struct RunOptions {
    bool headless = false;
    std::string scene;      ///< a name from the scene list
    std::string sceneFile;  ///< or a file path
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<float> dt;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string inputFile;
    std::string adsFile;  ///< the ad simulators' fill, latency and scripts
    std::string adsText;  ///< the same as a document (a replay's)
    std::string record;   ///< --record FILE
    std::string replay;   ///< --replay FILE
    std::string logJson;
    std::string dump;
    std::string digest;  ///< --digest frame|objects: a digest of the state in the log every frame
    std::string assetsDir;
    std::string reachability;  ///< "online", "offline" or empty
    std::string android;       ///< "none", "desktop" or empty (the default for the mode)
    std::optional<int> deviceSdk;
    std::string deviceModel;
    std::optional<int> windowWidth, windowHeight;
    std::optional<float> pixelRatio;  ///< headless: device pixels per CSS px (the screen's density)
    std::string glApi;  ///< "gl", "gles" or empty (the render setting)
    /// A picture of one frame: a frame number, or some frames after the first time an event
    /// happens (docs/command-line.md).
    struct Capture {
        enum class Event { None, Scene, Shown, Log };
        std::string file;
        long frame = 1;  ///< with no event: the frame to write
        Event event = Event::None;
        std::string what;  ///< the scene's name, the object's id or the text of the log line
        long after = 1;    ///< frames after the event's frame (1: the next frame)
    };
    std::vector<Capture> captures;
    /// The autoplay bot plays (docs/command-line.md).
    bool autoplay = false;
    bool help = false;
    bool version = false;
};

/// A bad argument: what() is the one-line message, naming the option.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

RunOptions ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace tidefang
