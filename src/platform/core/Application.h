#pragma once
// The application: frame rate, quitting, opening addresses, identity and reachability.

#include <string>
#include <string_view>

namespace tf {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    /// Frames per second the loop aims for; -1 means the platform's default (the refresh rate).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// The display's refresh rate in Hz; without a display, the "application.refreshRate" setting.
    static int RefreshRate();
    static void SetRefreshRate(int hz);

    /// Asks the loop to quit at the end of the current frame.
    static void Quit();
    static bool IsQuitting();

    /// Opens an http or https address with the desktop's opener (argument vector, never a shell).
    /// Anything else is refused with a log line; returns whether the opener was started and
    /// reported success (headless: always, nothing is opened).
    static bool OpenURL(std::string_view url);

    /// The build's version (the project's, `tidefang --version`); the "application.version" setting
    /// may stand in for it. The package identifier is the "application.packageIdentifier" setting.
    static std::string Version();
    static std::string ProjectVersion();
    static std::string PackageIdentifier();

    /// A real check (a default network route exists) unless forced by the "application.internet"
    /// setting ("online", "offline" or "auto") or --online/--offline.
    static NetworkReachability InternetReachability();
    static void ForceReachability(std::string_view mode);

    static bool IsDebugBuild();
    /// True when no display is used (headless runs, tests).
    static bool IsHeadless();
    static void SetHeadless(bool headless);

    /// Clears the quit request and forced states (tests, and between runs in one process).
    static void ResetForRun();
};

}  // namespace tf
