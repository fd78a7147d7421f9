// A menu-like canvas painted over an offscreen frame and read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// The render kind's headers come before the UI's (both kinds name a type Image).
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

#include "UiFixture.h"

namespace tftest {
namespace {

// Builds a canvas from scene JSON, paints it over a headless 800x600 frame, reads the pixels back
// and compares chosen points with expected colours. The first two tests hand the renderer to the
// runtime and call PaintUi themselves; the last makes a renderer per case and lets it paint the UI
// through an overlay. Boxes are placed from their bottom-left corner while picture rows start at
// the top, so those first two tests turn y into 599 - y before reading. A test is skipped when no
// offscreen renderer can be made.
class UiCapture : public UiFixture {
public:
    /// Where tests leave pictures for a person to look at.
    static std::filesystem::path OutputDir() {
        const char* dir = std::getenv("TIDEFANG_CAPTURE_DIR");
        // With the variable unset getenv gives null, and the pictures go to a folder under the
        // system's temp directory.
        return dir ? dir : std::filesystem::temp_directory_path() / "tidefang-captures";
    }
};

TEST_F(UiCapture, PanelsButtonsFillsAndTextReachThePicture) {
    tf::RenderOptions options;
    options.width = 800;
    options.height = 600;
    options.headless = true;
    std::string error;
    auto created = tf::RenderSystem::Create(options, &error);
    if (!created) GTEST_SKIP() << "no offscreen GL: " << error;
    // The runtime owns the renderer from here and `created` is empty, so the rest of the test uses
    // the returned reference.
    tf::RenderSystem& render = runtime->AddSubsystem(std::move(created));
    // Child boxes are offset from the panel's corner at (100, 100): play covers x 150..350 and y
    // 350..450, round x 500..600 and y 350..450, bar x 150..650 and y 150..190. The title hangs
    // from the panel's top edge at y 500 and is 60 high.
    LoadScene(CanvasScene(
        Box("panel", "canvas", 100, 100, 600, 400, "", R"(, "color": [0.1, 0.1, 0.4, 1])") + "," +
        Box("play", "panel", 50, 250, 200, 100, R"(, {"type": "Button"})", R"(, "color": [0.9, 0.1, 0.1, 1])") + "," +
        Box("round", "panel", 400, 250, 100, 100, "", R"(, "sprite": "circle", "color": [0, 1, 0, 1])") + "," +
        Box("bar", "panel", 50, 50, 500, 40, "", R"(, "fillMethod": "horizontal", "fillAmount": 0.5)") + "," +
        R"({"id": "title", "parent": "panel", "components": [{"type": "UiTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
              "pivot": [0.5, 1], "sizeDelta": [0, 60]}, {"type": "Text", "text": "TIDEFANG", "fontSize": 48, "color": [1, 1, 1, 1],
              "alignment": "middleCenter"}]})"));
    Frames(1);
    tf::PaintUi(render.PixelWidth(), render.PixelHeight());
    // Five objects with plain fills, a circle sprite, a partial fill and glyphs have to share one
    // draw call.
    EXPECT_EQ(tf::LastUiDrawCalls(), 1);
    const auto picture = render.ReadPixels();  // rows top first
    ASSERT_EQ(picture.width, 800);
    const auto at = [&](int x, int yFromBottom) { return picture.At(x, 599 - yFromBottom); };
    // Compares red, green and blue only; a wrong alpha would go unnoticed here.
    const auto near = [](tf::Color c, tf::Color e) { return std::abs(c.r - e.r) < 0.05f && std::abs(c.g - e.g) < 0.05f && std::abs(c.b - e.b) < 0.05f; };
    EXPECT_TRUE(near(at(120, 120), {0.1f, 0.1f, 0.4f, 1})) << "panel";
    EXPECT_TRUE(near(at(250, 400), {0.9f, 0.1f, 0.1f, 1})) << "button";
    EXPECT_TRUE(near(at(550, 400), {0, 1, 0, 1})) << "circle centre";
    // The circle has its centre at (550, 400) and radius 50. This point is 47 off on both axes,
    // about 66 away, so it lies in the box but outside the circle.
    EXPECT_TRUE(near(at(503, 353), {0.1f, 0.1f, 0.4f, 1})) << "circle corner is cut away";
    // Half of the 500 wide bar ends at x = 400, so x = 200 is filled and x = 500 shows the panel.
    EXPECT_TRUE(near(at(200, 170), {1, 1, 1, 1})) << "filled half of the bar";
    EXPECT_TRUE(near(at(500, 170), {0.1f, 0.1f, 0.4f, 1})) << "empty half of the bar";
    // Rows 100..159 from the top are the title's strip. The sample also takes in 100x10 pixels of
    // the red button, which lifts the mean red from 0.1 to only about 0.14, so passing 0.2 needs
    // the glyphs.
    const tf::Color titleMean = picture.Mean(250, 600 - 500, 300, 60);
    EXPECT_GT(titleMean.r, 0.2f) << "white glyphs over the dark panel";
    tf::ReleaseUiPainter();
}

TEST_F(UiCapture, TurnedRectanglesAndTheirChildrenShowTurned) {
    tf::RenderOptions options;
    options.width = 800;
    options.height = 600;
    options.headless = true;
    std::string error;
    auto created = tf::RenderSystem::Create(options, &error);
    if (!created) GTEST_SKIP() << "no offscreen GL: " << error;
    tf::RenderSystem& render = runtime->AddSubsystem(std::move(created));
    // A red 400x40 bar centred on the screen with a green square at its right end; the bar is
    // then turned a quarter counter-clockwise, as a rotation tween would.
    LoadScene(CanvasScene(R"({"id": "bar", "parent": "canvas", "components": [
            {"type": "UiTransform", "sizeDelta": [400, 40]}, {"type": "Image", "color": [1, 0, 0, 1]}]},
        )" + Box("end", "bar", 360, 0, 40, 40, "", R"(, "color": [0, 1, 0, 1])")));
    const auto near = [](tf::Color c, tf::Color e) { return std::abs(c.r - e.r) < 0.05f && std::abs(c.g - e.g) < 0.05f && std::abs(c.b - e.b) < 0.05f; };
    const tf::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, black{0, 0, 0, 1};
    // Flat, the bar covers x 200..600 and y 280..320 with green from x 560. Turned about (400,
    // 300) it covers x 380..420 and y 100..500 with green from y 460: the point (580, 300), 180 to
    // the right of the centre, moves to (400, 480), 180 above it.
    struct Probe {
        int x, y;  // from the bottom left
        tf::Color flat, turned;
    } probes[] = {{300, 300, red, black}, {580, 300, green, black}, {400, 200, black, red}, {400, 480, black, green}};
    for (const bool turned : {false, true}) {
        Obj("bar").GetTransform().SetLocalEulerAngles({0, 0, turned ? 90.0f : 0.0f});
        Frames(1);
        tf::PaintUi(render.PixelWidth(), render.PixelHeight());
        const auto picture = render.ReadPixels();
        // Written before the checks, so a failing probe still leaves its picture to look at.
        tf::WritePng(OutputDir() / (turned ? "ui-turned.png" : "ui-flat.png"), picture);
        for (const Probe& p : probes)
            EXPECT_TRUE(near(picture.At(p.x, 599 - p.y), turned ? p.turned : p.flat))
                << (turned ? "turned" : "flat") << " at " << p.x << "," << p.y;
    }
    tf::ReleaseUiPainter();
}

// Past the render scale's pixel ratio the scene draws into a smaller buffer stretched over the
// frame; the UI painted after it keeps every pixel of the frame (a one-pixel line stays one pixel).
TEST_F(UiCapture, TheSceneDrawsAtTheRenderScaleAndTheUiAtEveryPixel) {
    // At half scale, columns 400 and 401 would share one buffer pixel, so a line at 401 drawn
    // along with the scene would smear into 400.
    LoadScene(CanvasScene(Box("line", "canvas", 401, 0, 1, 600, "", R"(, "color": [1, 1, 1, 1])")));
    auto* camera = tf::CreateObject("camera").AddComponent<tf::Camera>();
    camera->clearMode = tf::CameraClearMode::SolidColor;
    camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    Frames(1);
    // A ratio above the cap scales the scene by cap / ratio, rounded: 800 * 1.5 / 2.625 = 457.1
    // gives 457 and 600 * 1.5 / 2.625 = 342.9 gives 343. A ratio under the cap, or a cap of 0,
    // leaves the full size.
    const struct {
        float pixelRatio, cap;
        int sceneWidth, sceneHeight;
    } cases[] = {{2, 1, 400, 300}, {2.625f, 1.5f, 457, 343}, {1, 1.5f, 800, 600}, {3, 0, 800, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE("ratio " + std::to_string(c.pixelRatio) + ", cap " + std::to_string(c.cap));
        tf::RenderOptions options;
        options.width = 800;
        options.height = 600;
        options.headless = true;
        options.pixelRatio = c.pixelRatio;
        options.sceneMaxPixelRatio = c.cap;
        std::string error;
        auto render = tf::RenderSystem::Create(options, &error);
        if (!render) GTEST_SKIP() << "no offscreen GL: " << error;
        // The first function paints at the size the renderer passes in; the second lets go of the
        // painter's resources, as every case brings a new renderer.
        render->AddOverlay({[](int w, int h) { tf::PaintUi(w, h); }, [] { tf::ReleaseUiPainter(); }});
        render->OnRender();
        EXPECT_EQ(render->SceneWidth(), c.sceneWidth);
        EXPECT_EQ(render->SceneHeight(), c.sceneHeight);
        const auto picture = render->ReadPixels();
        ASSERT_EQ(picture.width, 800);
        ASSERT_EQ(picture.height, 600);
        const auto near = [](tf::Color a, tf::Color e) { return std::abs(a.r - e.r) < 0.02f && std::abs(a.g - e.g) < 0.02f && std::abs(a.b - e.b) < 0.02f; };
        EXPECT_TRUE(near(picture.At(200, 300), camera->backgroundColor)) << "the scene fills the frame";
        EXPECT_TRUE(near(picture.At(401, 300), {1, 1, 1, 1})) << "the line";
        // A line spread half into a neighbour would lift its red from 0.2 to 0.6, far past the
        // tolerance of 0.02.
        EXPECT_TRUE(near(picture.At(400, 300), camera->backgroundColor) && near(picture.At(402, 300), camera->backgroundColor))
            << "the line spread to its neighbours";
    }
}

}  // namespace
}  // namespace tftest
