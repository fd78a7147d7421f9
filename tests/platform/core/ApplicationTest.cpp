// Application services that game code leans on: opening addresses, reachability, frame rate.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace tftest {
namespace {

// An allowed scheme is not enough: an https address with a space or a line break in it is refused
// too.
TEST(Application, OnlyWebAddressesAreOpened) {
    tf::Application::SetHeadless(true);  // headless runs log the address instead of starting a browser
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A new capture for each case starts the count at zero, so a refusal must log exactly one
        // warning and an opened address none.
        tf::LogCapture log;
        EXPECT_EQ(tf::Application::OpenURL(c.url), c.opened);
        EXPECT_EQ(log.Count(tf::LogLevel::Warning, "refused"), c.opened ? 0 : 1);
    }
}

// Forced state, then the setting: a forced value wins while it is in place, and the setting
// decides once it is dropped.
TEST(Application, ReachabilityCanBeForced) {
    tf::Application::ForceReachability("offline");
    EXPECT_EQ(tf::Application::InternetReachability(), tf::NetworkReachability::NotReachable);
    tf::Application::ForceReachability("online");
    // Compared by inequality because any kind of connection counts as online.
    EXPECT_NE(tf::Application::InternetReachability(), tf::NetworkReachability::NotReachable);
    // Override takes the value as JSON text, so a string carries its own quotes while a number,
    // such as the 90 in the next test, does not.
    tf::Settings::Override("application", "internet", "\"offline\"");
    // This has to drop the forced "online" from above; were it still in force, the "offline"
    // setting would not show and the next check would fail.
    tf::Application::ForceReachability("");
    EXPECT_EQ(tf::Application::InternetReachability(), tf::NetworkReachability::NotReachable);
    // Overrides and forced values are shared by the whole process, so both are cleared for the
    // tests that follow.
    tf::Settings::Reset();
    tf::Application::ResetForRun();
}

TEST(Application, IdentityAndFrameRateComeFromSettings) {
    tf::Settings::Override("application", "version", "\"2.5\"");
    tf::Settings::Override("application", "refreshRate", "90");
    // Zero stands for no explicit rate, which lets RefreshRate take the 90 from the settings.
    tf::Application::SetRefreshRate(0);
    EXPECT_EQ(tf::Application::Version(), "2.5");
    EXPECT_EQ(tf::Application::RefreshRate(), 90);
    EXPECT_EQ(tf::Application::PackageIdentifier(), "com.korvo.tidefang");
    tf::Application::SetTargetFrameRate(tf::Application::RefreshRate());
    EXPECT_EQ(tf::Application::TargetFrameRate(), 90);
    tf::Settings::Reset();
    tf::Application::SetRefreshRate(0);
    tf::Application::ResetForRun();
}

}  // namespace
}  // namespace tftest

// A build tree keeps `assets` beside or above the executable; an installed game keeps them in
// PREFIX/share/tidefang/assets beside PREFIX/games (PREFIX/bin for an older install).
TEST(Settings, TheAssetsAreFoundFromTheExecutable) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("tidefang-assets-" + std::to_string(::getpid()));
    const auto make = [](const fs::path& assets) {
        fs::create_directories(assets / "scenes");
        std::ofstream(assets / "scenes" / "list.json") << R"({"scenes": []})";
    };
    make(root / "prefix" / "share" / "tidefang" / "assets");
    make(root / "build" / "assets");
    // A folder without assets, for the case where the search finds nothing.
    fs::create_directories(root / "elsewhere" / "bin");
    // Only the asset folders exist; the executables named here are never created, so the search
    // must work from the path alone.
    EXPECT_EQ(tf::Settings::FindAssetsFrom(root / "prefix" / "games" / "tidefang"), root / "prefix" / "share" / "tidefang" / "assets");
    EXPECT_EQ(tf::Settings::FindAssetsFrom(root / "prefix" / "bin" / "tidefang"), root / "prefix" / "share" / "tidefang" / "assets");
    // The search climbs from build/src/app through build/src to build, where `assets` lies.
    EXPECT_EQ(tf::Settings::FindAssetsFrom(root / "build" / "src" / "app" / "tidefang"), root / "build" / "assets");
    // Finding nothing is reported as an empty path, not as an exception.
    EXPECT_EQ(tf::Settings::FindAssetsFrom(root / "elsewhere" / "bin" / "tidefang"), fs::path());
    fs::remove_all(root);
}
