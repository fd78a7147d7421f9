// What a desktop session keeps between runs and how it ends: the window's placement, and SIGTERM
// quitting as a normal quit does.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "app/WindowState.h"
#include "platform/core/Log.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;

// Saves and loads window placements through real files, then ends a running session by signal.
// Each test has a folder named after the process id, where the placement is kept in window.json;
// Write plants content there that a normal save would not produce. Loading returns an optional,
// which is empty for a missing file and for a refused one.
class WindowState : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tidefang-window-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& text) { std::ofstream(dir / "window.json", std::ios::binary) << text; }
    fs::path dir;
};

TEST_F(WindowState, RoundTripsAndRefusesBadFiles) {
    EXPECT_FALSE(tidefang::LoadWindowPlacement(dir)) << "no file yet";
    // A negative x is valid: on a desktop with several screens a window can stand left of the
    // origin.
    ASSERT_TRUE(tidefang::SaveWindowPlacement(dir, {-200, 40, 900, 600, true}));
    const auto p = tidefang::LoadWindowPlacement(dir);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, -200);
    EXPECT_EQ(p->width, 900);
    EXPECT_TRUE(p->fullscreen);

    const struct {
        // A string that carries its length, because the last case has a zero byte inside. Its 47
        // bytes are a valid object of 45, the zero and a stray brace, so a reader stopping at the
        // zero would accept it.
        std::string text;
    } bad[] = {{"{"}, {"[1, 2]"}, {R"({"x": 0, "y": 0, "width": 8, "height": 600})"},
               {R"({"x": 0, "y": 0, "width": 1e12, "height": 600})"}, {R"({"x": 0, "y": 0, "width": 800, "height": 600, "fullscreen": 1})"},
               // larger than any window can be: every start would fail on it
               {R"({"x": 0, "y": 0, "width": 65535, "height": 65535})"}, {R"({"x": 0, "y": 0, "width": 800, "height": 16385})"},
               {std::string("{\"x\": 0, \"y\": 0, \"width\": 800, \"height\": 600}\0{", 47)}};
    for (const auto& c : bad) {
        Write(c.text);
        // A new capture for each case, so the single warning counted is that case's own.
        tf::LogCapture log;
        EXPECT_FALSE(tidefang::LoadWindowPlacement(dir)) << c.text;
        EXPECT_EQ(log.Count(tf::LogLevel::Warning, "window.json"), 1) << c.text;
    }
}

TEST_F(WindowState, TheLargestWindowThereIsLoads) {
    // 16384 loads and the 16385 in the table above does not, which pins the limit exactly.
    Write(R"({"x": 0, "y": 0, "width": 16384, "height": 16384})");
    const auto p = tidefang::LoadWindowPlacement(dir);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 16384);
}

TEST_F(WindowState, SaveThroughALinkKeepsTheLink) {
    fs::create_directories(dir / "elsewhere");
    // The link's target does not exist yet, so the save has to create it there and leave the link
    // in place.
    fs::create_symlink(dir / "elsewhere" / "window.json", dir / "window.json");
    ASSERT_TRUE(tidefang::SaveWindowPlacement(dir, {5, 6, 800, 600, false}));
    EXPECT_TRUE(fs::is_symlink(dir / "window.json"));
    EXPECT_TRUE(fs::is_regular_file(dir / "elsewhere" / "window.json"));
    const auto p = tidefang::LoadWindowPlacement(dir);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 5);
    // The two entries are the link and the elsewhere folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary file left";
}

TEST_F(WindowState, SaveLeavesTheOldFileWhenItCannotWrite) {
    ASSERT_TRUE(tidefang::SaveWindowPlacement(dir, {1, 2, 800, 600, false}));
    tf::LogCapture log;
    EXPECT_FALSE(tidefang::SaveWindowPlacement(dir / "missing", {1, 2, 800, 600, false}));
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "cannot write"), 1);
    EXPECT_TRUE(tidefang::LoadWindowPlacement(dir));
}

// A run that is sent SIGTERM quits through the normal path: the loop ends, the dump is written
// and the exit code is 0 (without the handler the signal would end the test process).
TEST_F(WindowState, TerminationQuitsLikeANormalQuit) {
    const fs::path dump = dir / "dump.json";
    // Far more frames than can run in 300 ms, so it is the signal that ends the loop.
    const std::vector<std::string> args = {"--headless", "--scene", "SeaShowcase", "--frames", "100000000",
                                           "--data-dir", (dir / "data").string(), "--dump", dump.string()};
    std::thread terminator([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(::getpid(), SIGTERM);
    });
    const int code = tidefang::Run(tidefang::ParseCommandLine(args));
    // Destroying a thread that was not joined would terminate the process.
    terminator.join();
    EXPECT_EQ(code, 0);
    EXPECT_GT(fs::file_size(dump), 0u);
}

}  // namespace
}  // namespace tftest
