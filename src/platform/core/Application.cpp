#include "platform/core/Application.h"

#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

extern char** environ;

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

EM_JS(int, tf_web_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(void, tf_web_open, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
#endif

namespace tf {

namespace {

struct AppState {
    int targetFrameRate = -1;
    int refreshRate = 0;  // 0: not read yet
    bool quitting = false;
    bool headless = true;
    std::string forcedReachability;  // empty: the setting decides
};

// Built on the first call, so it can be used during the start-up of other static objects.
AppState& State() {
    static AppState s;
    return s;
}

// A default route in the kernel's table is what a phone's "reachable" means too: a network is up,
// whether or not a given server answers.
bool HasDefaultRoute() {
#ifdef __EMSCRIPTEN__
    // A browser says whether it has a network; a page has no routes to read.
    return tf_web_online() != 0;
#endif
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway;
        fields >> iface >> destination >> gateway;
        if (destination == "00000000" && iface != "lo") return true;
    }
    std::ifstream routes6("/proc/net/ipv6_route");
    while (std::getline(routes6, line)) {
        std::istringstream fields(line);
        std::string destination, prefix;
        fields >> destination >> prefix;
        if (destination == std::string(32, '0') && prefix == "00" && line.find(" lo") == std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

int Application::RefreshRate() {
    AppState& s = State();
    // The setting is read once and then kept. Zero or less counts as unknown, so SetRefreshRate(0)
    // makes the next call read the setting again.
    if (s.refreshRate <= 0) s.refreshRate = static_cast<int>(Settings::GetInt("application", "refreshRate", 60));
    return s.refreshRate;
}

void Application::SetRefreshRate(int hz) { State().refreshRate = hz; }

void Application::Quit() { State().quitting = true; }
bool Application::IsQuitting() { return State().quitting; }

bool Application::OpenURL(std::string_view url) {
    const bool web = url.starts_with("http://") || url.starts_with("https://");
    if (!web || url.find_first_of(" \t\r\n") != std::string_view::npos) {
        Log::Warning("application: refused to open \"" + std::string(url) + "\": only http and https addresses");
        return false;
    }
    if (IsHeadless()) {
        Log::Info("application: open " + std::string(url));
        return true;
    }
#ifdef __EMSCRIPTEN__
    // In a browser the address opens in a new tab (a blocked pop-up is the browser's to report).
    const std::string address(url);
    tf_web_open(address.c_str());
    Log::Info("application: open " + address);
    return true;
#else
    const std::string opener = Settings::GetString("application", "urlOpener", "xdg-open");
    std::string arg(url);
    std::vector<char*> argv{const_cast<char*>(opener.c_str()), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        Log::Warning("application: could not start " + opener + " to open " + arg);
        return false;
    }
    // The opener forks its browser and exits quickly; reap it so it leaves no zombie. It fails
    // with a status of its own when it finds nothing to open the address with.
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Warning("application: " + opener + " could not open " + arg);
        return false;
    }
    Log::Info("application: open " + arg);
    return true;
#endif
}

#ifndef TIDEFANG_VERSION
#define TIDEFANG_VERSION "0.0.0"
#endif

std::string Application::ProjectVersion() { return TIDEFANG_VERSION; }

// The build's version unless a setting stands in for it (tests of the "newer version" path).
std::string Application::Version() { return Settings::GetString("application", "version", TIDEFANG_VERSION); }

std::string Application::PackageIdentifier() {
    return Settings::GetString("application", "packageIdentifier", "com.korvo.tidefang");
}

NetworkReachability Application::InternetReachability() {
    // A forced mode wins over the setting: forced "offline" with the setting "online" gives
    // NotReachable. Any other word than these two, "auto" included, leads to the route check.
    std::string mode = State().forcedReachability;
    if (mode.empty()) mode = Settings::GetString("application", "internet", "auto");
    if (mode == "online") return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (mode == "offline") return NetworkReachability::NotReachable;
    return HasDefaultRoute() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Application::ForceReachability(std::string_view mode) { State().forcedReachability = std::string(mode); }

bool Application::IsDebugBuild() {
#ifdef NDEBUG
    // The build type only picks the default; the setting can override it either way.
    return Settings::GetBool("application", "debugBuild", false);
#else
    return Settings::GetBool("application", "debugBuild", true);
#endif
}

bool Application::IsHeadless() { return State().headless; }
void Application::SetHeadless(bool headless) { State().headless = headless; }

void Application::ResetForRun() {
    // The refresh rate and the headless flag are kept, so they carry over to the next run in the
    // process.
    AppState& s = State();
    s.quitting = false;
    s.forcedReachability.clear();
    s.targetFrameRate = -1;
}

}  // namespace tf
