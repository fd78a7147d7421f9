/*
 * Turns the argument list into a RunOptions in one pass from left to right. Each option's text is
 * either stored as given or goes through Number, Decimal or ParseCapture, and whatever is refused
 * leaves as a UsageError naming the option or its text, so the caller gets a complete result or
 * none. Pairs that exclude each other are checked after the loop, once all options are known. No
 * file is opened here: paths are only stored. The usage text is a separate constant, kept in step
 * with the option chain by hand.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/JsonText.h"

namespace tidefang {

namespace {

constexpr double MaxSeconds = 1e6;
// A float because --dt is compared after its cast to float, so that "0.0001" rounds to this same
// number and passes.
constexpr float MinDt = 1e-4f;
// More frames than a run reaches in any useful time (six months at 60 a second), and within a
// 32-bit long (the browser's) with room for the event's frame to be added.
constexpr long MaxFramesAfterEvent = 1'000'000'000;

// Reads all of the text as a whole number of type T, or throws. The first read alone decides what
// is accepted; everything after it only picks the message that tells the user what is wrong, so
// every path past that point ends in a throw.
template <class T>
T Number(const std::string& option, const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both tests are needed: from_chars reads "12x" as 12 without an error and merely stops at the
    // x, so the end pointer is what refuses it.
    if (ec == std::errc() && ptr == end) return value;
    // A number in another form or out of range is told as such ("1e30" is a number, only too large).
    const std::string what = option + ": \"" + text + "\"";
    // NaN until a number is read. For an empty text the used count and the length are both 0, and
    // only the NaN test below then refuses it.
    double v = std::nan("");
    size_t used = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::out_of_range&) {
        // stod throws here without giving a value or a count. An infinity of the text's sign and a
        // full count carry it past the not-a-number test to the range tests: "1e999" is told as
        // too large, "-1e999" as too small.
        v = text.find('-') == 0 ? -HUGE_VAL : HUGE_VAL;
        used = text.size();
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || std::isnan(v)) throw UsageError(what + " is not a number");
    if (v > static_cast<double>(std::numeric_limits<T>::max()))
        throw UsageError(what + " is too large (at most " + std::to_string(std::numeric_limits<T>::max()) + ")");
    // A negative number for an unsigned T ends here: "-5" as a seed is refused by from_chars and
    // told as too small, at least 0.
    if (v < static_cast<double>(std::numeric_limits<T>::min()))
        throw UsageError(what + " is too small (at least " + std::to_string(std::numeric_limits<T>::min()) + ")");
    if (v != std::floor(v)) throw UsageError(what + " is not a whole number");
    // What is left is whole and in range but in a form from_chars does not take, such as "1e3",
    // "+5" or a number after a space.
    throw UsageError(what + " must be written in digits");
}

// Reads a finite decimal, exponent forms such as "1e-3" included; the words stod knows for
// infinity and NaN are refused. Sign and range are left to the caller, as each option has its own
// limits.
double Decimal(const std::string& option, const std::string& text) {
    size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(v)) throw UsageError(option + ": \"" + text + "\" is not a number");
    return v;
}

// FILE@FRAME, or FILE@KIND:WHAT[+N] for N frames after an event.
RunOptions::Capture ParseCapture(const std::string& request) {
    using Event = RunOptions::Capture::Event;
    static constexpr std::pair<const char*, Event> kinds[] = {{"@scene:", Event::Scene}, {"@shown:", Event::Shown}, {"@log:", Event::Log}};
    RunOptions::Capture capture;
    for (const auto& [tag, event] : kinds) {
        const auto at = request.find(tag);
        // A tag at the very start leaves no file name. "@scene:Play" therefore matches no kind and
        // is refused by the FILE@FRAME check below.
        if (at == std::string::npos || at == 0) continue;
        capture.file = request.substr(0, at);
        capture.event = event;
        capture.what = request.substr(at + std::char_traits<char>::length(tag));
        // The text of a log line may hold a '+' of its own: only digits after the last one count.
        if (const auto plus = capture.what.rfind('+');
            plus != std::string::npos && plus + 1 < capture.what.size() &&
            capture.what.find_first_not_of("0123456789", plus + 1) == std::string::npos) {
            // Digits alone: a number that does not fit a long is out of range as well.
            const std::string digits = capture.what.substr(plus + 1);
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), capture.after);
            // With "a.png@log:ready+30" the file is a.png, the text to wait for is "ready" and
            // after is 30. "+0" is refused: to capture with no delay, the suffix is left out.
            if (ec != std::errc() || capture.after < 1 || capture.after > MaxFramesAfterEvent)
                throw UsageError("--capture: the frames after an event must be 1 to " + std::to_string(MaxFramesAfterEvent) +
                                 ", not " + digits);
            capture.what.resize(plus);
        }
        // Tested after the suffix is cut off, so that "a.png@scene:+5", which names a delay but no
        // scene, is refused too.
        if (capture.what.empty()) throw UsageError("--capture: \"" + request + "\" does not say what to wait for");
        return capture;
    }
    const auto at = request.rfind('@');
    if (at == std::string::npos || at == 0) throw UsageError("--capture: \"" + request + "\" is not FILE@FRAME or FILE@EVENT");
    capture.file = request.substr(0, at);
    capture.frame = Number<long>("--capture", request.substr(at + 1));
    if (capture.frame < 1) throw UsageError("--capture: the frame must be 1 or more");
    return capture;
}

}  // namespace

// Expects options from the first element on, without the program's name. An option given twice
// keeps its last value, except --capture, which adds up.
RunOptions ParseCommandLine(const std::vector<std::string>& args) {
    RunOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves the loop's index onto it, so the loop then steps past
        // it. The name in a stays valid, being bound to the element and not to the index. The
        // value is not looked at: in "--scene --headless" the scene's name is "--headless".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + ": needs a value");
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            o.scene = value();
        } else if (a == "--scene-file") {
            o.sceneFile = value();
        } else if (a == "--frames") {
            const long n = Number<long>(a, value());
            if (n < 1) throw UsageError("--frames: must be 1 or more");
            o.frames = n;
        } else if (a == "--seconds") {
            // Game time is counted in frames of --dt: beyond this a run would not end in any useful time.
            const double s = Decimal(a, value());
            if (s <= 0 || s > MaxSeconds) throw UsageError("--seconds: must be more than 0 and at most 1000000");
            o.seconds = s;
        } else if (a == "--dt") {
            // Checked as the float it is kept in: 1e-300 is a positive double but a zero float.
            const float dt = static_cast<float>(Decimal(a, value()));
            if (!(dt >= MinDt) || dt > 1) throw UsageError("--dt: must be at least 0.0001 and at most 1 second");
            o.dt = dt;
        } else if (a == "--seed") {
            // Number refuses a minus sign for an unsigned type, where stoull would wrap -1 round
            // to the largest seed.
            o.seed = Number<unsigned long long>(a, value());
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--input") {
            o.inputFile = value();
        } else if (a == "--record") {
            o.record = value();
        } else if (a == "--replay") {
            o.replay = value();
        } else if (a == "--ads") {
            o.adsFile = value();
        } else if (a == "--log-json") {
            o.logJson = value();
        } else if (a == "--dump") {
            o.dump = value();
        } else if (a == "--digest") {
            o.digest = value();
            // Storing before checking does no harm here: the throw discards the half-filled
            // options.
            if (o.digest != "frame" && o.digest != "objects") throw UsageError("--digest: must be frame or objects");
        } else if (a == "--assets") {
            o.assetsDir = value();
        } else if (a == "--offline" || a == "--online") {
            // Cuts the two dashes off, leaving "offline" or "online"; if both are given, the later
            // one wins.
            o.reachability = a.substr(2);
        } else if (a == "--android") {
            o.android = value();
            if (o.android != "none" && o.android != "desktop") throw UsageError("--android: must be none or desktop");
        } else if (a == "--device-sdk") {
            o.deviceSdk = Number<int>(a, value());
        } else if (a == "--device-model") {
            o.deviceModel = value();
            if (!tf::IsUtf8(o.deviceModel)) throw UsageError("--device-model: not valid UTF-8 text");
        } else if (a == "--window") {
            const std::string& size = value();
            const auto x = size.find('x');
            if (x == std::string::npos) throw UsageError("--window: \"" + size + "\" is not WIDTHxHEIGHT");
            // "1280x720" splits into 1280 and 720. Only the first x splits, so "1x2x3" fails on
            // "2x3" as a number.
            const int w = Number<int>(a, size.substr(0, x)), h = Number<int>(a, size.substr(x + 1));
            if (w < 16 || h < 16 || w > 16384 || h > 16384) throw UsageError("--window: sizes must be 16 to 16384");
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--pixel-ratio") {
            const float ratio = static_cast<float>(Decimal(a, value()));
            if (!(ratio >= 0.25f) || ratio > 8) throw UsageError("--pixel-ratio: must be 0.25 to 8");
            o.pixelRatio = ratio;
        } else if (a == "--gl") {
            o.glApi = value();
            if (o.glApi != "gl" && o.glApi != "gles" && o.glApi != "auto")
                throw UsageError("--gl: must be gl, gles or auto");
        } else if (a == "--capture") {
            o.captures.push_back(ParseCapture(value()));
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            // Bare words land here as well, so the subcommands in the usage text, such as prefs or
            // navmesh, are not accepted by this function.
            throw UsageError(a + ": unknown option (see --help)");
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (!o.scene.empty() && !o.sceneFile.empty()) throw UsageError("--scene and --scene-file: give one of them");
    // Both were held above zero when they were read, so a true value here means that the option
    // was given.
    if (o.frames && o.seconds) throw UsageError("--frames and --seconds: give one of them");
    return o;
}

// Adjacent literals join into one string of static lifetime, so the caller must not free it. The
// limits and choices are written out again here: a change to an option above needs its line
// changed too.
const char* UsageText() {
    return "usage: tidefang [options]              play (a window; --headless for runs without one)\n"
           "       tidefang prefs list|get KEY [--data-dir DIR]\n"
           "       tidefang progress show|override FILE [--data-dir DIR]\n"
           "       tidefang reminders list|deliver [--data-dir DIR]\n"
           "       tidefang navmesh bake SCENE_FILE OUT_FILE | navmesh info FILE\n"
           "       tidefang schema [OUT_FILE]      the scene-file format as a JSON Schema\n"
           "       tidefang check FILE...          validate scene and prefab files\n"
           "       tidefang --version | --help\n"
           "\n"
           "  --headless            run without a window (tests, demos, captures)\n"
           "  --scene NAME          start in this scene of the scene list (default: the first)\n"
           "  --scene-file PATH     start in this scene file\n"
           "  --frames N            stop after N frames\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --dt SECONDS          fixed frame duration (headless default: 1/60)\n"
           "  --seed N              random seed (fixed-step runs default to 0)\n"
           "  --data-dir DIR        folder of the preferences store\n"
           "  --input FILE          input script (JSON)\n"
           "  --autoplay            the bot plays the gameplay scene (headless: until the mode is through)\n"
           "  --window WxH          the window (or offscreen picture) size in pixels\n"
           "  --pixel-ratio R       headless: device pixels per CSS px, as a phone's page has (default 1)\n"
           "  --capture FILE@FRAME  write that frame as a PNG (repeatable); FILE@scene:NAME, FILE@shown:ID or\n"
           "                        FILE@log:TEXT, each with an optional +N: N frames after that first happens\n"
           "  --gl gl|gles|auto     the graphics API: OpenGL 3.3, the phone's GLES 3.0, or the first that works\n"
           "  --ads FILE            the ad simulators' fill, latency and scripts (JSON)\n"
           "  --record FILE         write the run's input and frame durations, to replay it\n"
           "  --replay FILE         play a recording back (headless or in a window): the same run again\n"
           "  --log-json FILE       every log line as JSON, one per line\n"
           "  --dump FILE           the final scene state as JSON\n"
           "  --digest frame|objects  a digest of the simulation's state in the log every frame\n"
           "  --assets DIR          the assets folder\n"
           "  --offline, --online   force the internet reachability\n"
           "  --android none|desktop  Android bridge backend\n"
           "  --device-sdk N, --device-model NAME  the emulated device\n";
}

}  // namespace tidefang
