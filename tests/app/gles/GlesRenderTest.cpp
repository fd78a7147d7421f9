// The phone's rendering path on the desktop: the same scenes drawn on a GLES 3.0 context look like
// the OpenGL 3.3 core pictures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "platform/render/Picture.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;

struct Shot {
    int code = 0;
    std::string log;
    std::optional<tf::Picture> picture;
};

Shot Capture(const std::string& scene, const std::string& api, long frame, const fs::path& dir) {
    const fs::path png = dir / (scene + "-" + api + ".png"), log = dir / (scene + "-" + api + ".jsonl");
    const std::vector<std::string> args = {"--headless", "--scene", scene, "--frames", std::to_string(frame), "--seed", "7",
                                           "--window", "640x360", "--gl", api, "--data-dir", (dir / ("data-" + api)).string(),
                                           "--capture", png.string() + "@" + std::to_string(frame), "--log-json", log.string()};
    Shot shot;
    shot.code = tidefang::Run(tidefang::ParseCommandLine(args));
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    shot.log = text.str();
    shot.picture = tf::ReadPng(png);
    return shot;
}

class GlesRender : public ::testing::TestWithParam<std::pair<const char*, long>> {};

TEST_P(GlesRender, MatchesTheDesktopPicture) {
    const auto [scene, frame] = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("tidefang-gles-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const Shot gl = Capture(scene, "gl", frame, dir), gles = Capture(scene, "gles", frame, dir);
    ASSERT_EQ(gl.code, 0) << gl.log;
    ASSERT_EQ(gles.code, 0) << gles.log;
    EXPECT_EQ(gl.log.find("OpenGL ES"), std::string::npos) << "the desktop run must not fall back to GLES";
    EXPECT_NE(gles.log.find("OpenGL ES 3"), std::string::npos) << gles.log;
    ASSERT_TRUE(gl.picture && gles.picture);
    // The two shader dialects and precisions round differently; the picture must not.
    const tf::ImageDifference d = tf::Compare(*gl.picture, *gles.picture, 24);
    EXPECT_LT(d.meanAbs, 2.0) << scene;
    EXPECT_LT(d.fractionOver, 0.01) << scene;
    fs::remove_all(dir);
}

// The sea showcase, and the gameplay scene at its first level (a new record opens the tutorial, its
// reef, shark and HUD under the first panel).
INSTANTIATE_TEST_SUITE_P(Scenes, GlesRender, ::testing::Values(std::pair{"SeaShowcase", 40L}, std::pair{"GamePlay", 40L}),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace tftest
