// The renderer on Mesa's software rasteriser: clear modes, fog, batching, culling, captures,
// billboards and lines, frames in flight and the window's input conversion.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Billboards.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/AllocationCount.h"


namespace tftest {
namespace {

using tf::Color;
using tf::Vec3;

// Compares red, green and blue one by one and ignores alpha, so one channel beyond the tolerance
// is enough to fail.
bool Near(const Color& a, const Color& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Helpers that build a small scene in the current runtime. They return references into objects
// they do not own, so a test can adjust a component after adding it, until that object is
// destroyed.
class Render : public RenderFixture {
public:
    tf::Camera& AddCamera(const Vec3& position, tf::CameraClearMode mode, Color background = {0.1f, 0.2f, 0.3f, 1}) {
        auto& o = tf::CreateObject("camera");
        o.GetTransform().SetPosition(position);
        auto* cam = o.AddComponent<tf::Camera>();
        cam->clearMode = mode;
        cam->backgroundColor = background;
        return *cam;
    }
    // Unlit by default, so the pixels show the material colour itself and a test can work out the
    // expected value without any lighting.
    tf::MeshRenderer& AddMesh(const char* mesh, const Vec3& position, Color color = {1, 1, 1, 1}, bool lit = false) {
        auto& o = tf::CreateObject(mesh);
        o.GetTransform().SetPosition(position);
        auto* r = o.AddComponent<tf::MeshRenderer>();
        r->mesh = tf::MeshCatalogue::Find(mesh);
        r->material.color = color;
        r->material.lit = lit;
        return *r;
    }
    // Averages a 4 by 4 block so that a single odd pixel cannot decide a test. In a 160 by 90
    // picture it starts at (78, 43).
    Color Center() {
        const tf::Picture image = render->ReadPixels();
        return image.Mean(image.width / 2 - 2, image.height / 2 - 2, 4, 4);
    }
};

// The horizontal floor widens the vertical angle only on pictures too narrow for it, and then
// exactly to it; the projection draws what the angle says.
TEST(CameraAngle, TheHorizontalFloorWidensOnlyNarrowPictures) {
    tf::Runtime runtime;
    auto* cam = tf::CreateObject("camera").AddComponent<tf::Camera>();
    cam->fieldOfView = 60;
    cam->minHorizontalFieldOfView = 65;
    const auto across = [&](float aspect) {
        const tf::Mat4 p = cam->ProjectionMatrix(aspect);
        return 2 * std::atan(1 / p[0][0]) * tf::Math::Rad2Deg;
    };
    const auto up = [&](float aspect) { return 2 * std::atan(1 / cam->ProjectionMatrix(aspect)[1][1]) * tf::Math::Rad2Deg; };
    for (const float aspect : {16.0f / 9, 4.0f / 3}) {
        EXPECT_NEAR(up(aspect), 60, 1e-3f) << "a landscape picture sees more than the floor already";
        EXPECT_GT(across(aspect), 65);
    }
    for (const float aspect : {1.0f, 412.0f / 915, 9.0f / 21}) {
        EXPECT_NEAR(across(aspect), 65, 1e-3f) << aspect;
        EXPECT_GT(up(aspect), 60) << aspect;
    }
    cam->minHorizontalFieldOfView = 0;
    EXPECT_NEAR(up(412.0f / 915), 60, 1e-3f) << "no floor";
}

TEST_F(Render, ClearModesPaintTheBackgroundAsTheCameraSays) {
    // A solid-colour camera below a second one: depth only keeps the picture, nothing keeps it too,
    // and a sky camera paints over it.
    const Color background{0.8f, 0.1f, 0.2f, 1};
    AddCamera({0, 0, 0}, tf::CameraClearMode::SolidColor, background).depth = 0;
    struct Case {
        tf::CameraClearMode mode;
        bool keepsBackground;
    };
    const Case cases[] = {{tf::CameraClearMode::DepthOnly, true}, {tf::CameraClearMode::Nothing, true}, {tf::CameraClearMode::Sky, false}};
    for (const Case& c : cases) {
        tf::Camera& top = AddCamera({0, 0, 0}, c.mode);
        top.depth = 1;
        Frames(1);
        EXPECT_EQ(Near(Center(), background, 0.02f), c.keepsBackground) << tf::ToJson(c.mode);
        tf::DestroyNow(&top.GetSceneObject());
    }
}

TEST_F(Render, TheSkyFillsOnlyWhatMeshesLeaveOpen) {
    // The sky is drawn after the opaque meshes: it must neither cover them nor leave a gap.
    auto& env = tf::RenderSettings::Global();
    env.skyHorizonColor = {0.9f, 0.9f, 0.9f, 1};
    env.skyTopColor = env.skyGroundColor = env.skyHorizonColor;
    env.sunSize = 0;
    AddCamera({0, 0, 0}, tf::CameraClearMode::Sky);
    AddMesh("Cube", {0, 0, 3}, {0.1f, 0.6f, 0.2f, 1});
    Frames(1);
    const tf::Picture image = render->ReadPixels();
    EXPECT_TRUE(Near(image.Mean(78, 43, 4, 4), {0.1f, 0.6f, 0.2f, 1}, 0.03f)) << "the sky covered a mesh";
    EXPECT_TRUE(Near(image.Mean(0, 0, 8, 8), env.skyHorizonColor, 0.08f)) << "no sky where nothing is drawn";
}

TEST_F(Render, TheSkyRunsFromItsTopColourToTheGroundColour) {
    auto& env = tf::RenderSettings::Global();
    env.skyTopColor = {0.1f, 0.3f, 0.9f, 1};
    env.skyHorizonColor = {0.9f, 0.9f, 0.9f, 1};
    env.skyGroundColor = {0.1f, 0.4f, 0.3f, 1};
    // No sun disc can then brighten the sampled strips.
    env.sunSize = 0;
    tf::Camera& cam = AddCamera({0, 0, 0}, tf::CameraClearMode::Sky);
    cam.GetTransform().SetEulerAngles({-60, 0, 0});  // up toward the zenith
    Frames(1);
    const tf::Picture up = render->ReadPixels();
    // Row 0 is the top of the picture, so the strip comes from the top edge when looking up and
    // from the bottom edge when looking down. Blue exceeds red by 0.8 in the top colour and by
    // nothing in the grey horizon, so a margin of 0.4 asks for more than half of the top colour.
    const Color zenith = up.Mean(0, 0, up.width, 4);
    EXPECT_GT(zenith.b, zenith.r + 0.4f) << "looking up shows the top colour";
    cam.GetTransform().SetEulerAngles({70, 0, 0});  // down below the horizon
    Frames(1);
    const tf::Picture down = render->ReadPixels();
    EXPECT_TRUE(Near(down.Mean(0, down.height - 4, down.width, 4), env.skyGroundColor, 0.06f));
}

TEST_F(Render, ExponentialSquaredFogHidesFarSurfacesOnly) {
    auto& env = tf::RenderSettings::Global();
    env.fog = true;
    env.fogColor = {0.1f, 0.5f, 0.6f, 1};
    env.fogDensity = 0.05f;
    AddCamera({0, 0, 0}, tf::CameraClearMode::SolidColor, {0, 0, 0, 1});
    const Color red{1, 0, 0, 1};
    for (const float distance : {4.0f, 20.0f, 80.0f}) {
        // The cube's near face is a tenth of the distance closer than its centre.
        tf::MeshRenderer& cube = AddMesh("Cube", {0, 0, distance}, red);
        // Scaling with distance keeps the cube's apparent size the same, so it covers the sampled
        // centre at 80 m as it does at 4 m.
        cube.GetTransform().SetLocalScale(Vec3(distance * 0.2f));
        Frames(1);
        // The surface keeps a share of exp(-d²) of its own colour. At 4 m d is 0.18 and about 97%
        // of the red remains; at 20 m d is 0.9 and about 44% remains; at 80 m d is 3.6 and only
        // fog is left.
        const float d = env.fogDensity * distance * 0.9f;
        const Color expected = Color::Lerp(env.fogColor, red, std::exp(-d * d));
        EXPECT_TRUE(Near(Center(), expected, 0.03f)) << "at " << distance << " m";
        // The next cube is farther away and would be hidden behind this one.
        tf::DestroyNow(&cube.GetSceneObject());
    }
}

TEST_F(Render, RenderersSharingMeshAndMaterialAreOneDrawCall) {
    AddCamera({0, 0, -20}, tf::CameraClearMode::SolidColor);
    // Lays the cubes out in four columns, x from -1.5 to 1.5, and three rows, y from -1 to 1. All
    // twelve must be in view for the count below to hold.
    for (int i = 0; i < 12; ++i) AddMesh("Cube", {static_cast<float>(i % 4) - 1.5f, static_cast<float>(i / 4) - 1, 0});
    Frames(1);
    EXPECT_EQ(render->LastStats().meshesDrawn, 12);
    EXPECT_EQ(render->LastStats().drawCalls, 1);
    // A second material and a second mesh make one batch each.
    AddMesh("Cube", {0, 2, 0}, {0, 1, 0, 1});
    // The green cube differs from the first twelve by material and the sphere by mesh, so the
    // total is 1 + 1 + 1.
    AddMesh("Sphere", {0, -2, 0});
    Frames(1);
    EXPECT_EQ(render->LastStats().drawCalls, 3);
}

TEST_F(Render, ObjectsOutsideTheViewAreNotDrawnAndFarTransparentOnesComeFirst) {
    AddCamera({0, 0, 0}, tf::CameraClearMode::SolidColor, {0, 0, 0, 1});
    tf::MeshRenderer& ahead = AddMesh("Cube", {0, 0, 5});
    tf::MeshRenderer& behind = AddMesh("Cube", {0, 0, -5});
    // Fifty units sideways at a depth of five is about 84 degrees off the view axis.
    tf::MeshRenderer& aside = AddMesh("Cube", {50, 0, 5});
    // Two overlapping transparent quads: the near one must blend over the far one.
    tf::MeshRenderer& nearGlass = AddMesh("Cube", {0, 0, 2}, {0, 0, 1, 0.5f});
    // The near pane is created before the far one, so drawing in creation order would blend them
    // the wrong way round; only sorting by distance passes.
    tf::MeshRenderer& farGlass = AddMesh("Cube", {0, 0, 3}, {1, 0, 0, 0.5f});
    for (auto* g : {&nearGlass, &farGlass}) {
        g->material.transparent = true;
        // Flattens the cubes into thin panes, wide enough that both cover the centre of the
        // picture.
        g->GetTransform().SetLocalScale({3, 3, 0.01f});
    }
    Frames(1);
    EXPECT_TRUE(render->WasDrawn(ahead));
    EXPECT_FALSE(render->WasDrawn(behind));
    EXPECT_FALSE(render->WasDrawn(aside));
    // White under half red gives (1, 0.5, 0.5), and half blue over that gives (0.5, 0.25, 0.75),
    // so blue leads red by 0.25. In the wrong order the result is (0.75, 0.25, 0.5) and red leads.
    const Color c = Center();
    // White behind, then red at half, then blue at half over that: blue outweighs red.
    EXPECT_GT(c.b, c.r + 0.15f);
}

TEST_F(Render, LitSurfacesTakeAmbientFromTheGradientOrTheSky) {
    tf::Camera& cam = AddCamera({0, 5, 0}, tf::CameraClearMode::SolidColor, {0, 0, 0, 1});
    cam.GetTransform().SetEulerAngles({90, 0, 0});  // straight down at a floor
    tf::MeshRenderer& floor = AddMesh("Cube", {0, 0, 0}, {1, 1, 1, 1}, true);
    // A wide, thin slab, so the view is filled by its upward face.
    floor.GetTransform().SetLocalScale({20, 0.1f, 20});
    auto& env = tf::RenderSettings::Global();
    env.ambientMode = tf::AmbientMode::Gradient;
    env.ambientSkyColor = {0.1f, 0.7f, 0.2f, 1};
    Frames(1);
    EXPECT_TRUE(Near(Center(), env.ambientSkyColor, 0.03f)) << "no light: an upward face shows the sky ambient";
    env.ambientMode = tf::AmbientMode::Sky;
    env.skyTopColor = {1, 0.5f, 0, 1};
    Frames(1);
    // The expected colour is the sky's top colour (1, 0.5, 0) times 0.6.
    EXPECT_TRUE(Near(Center(), {0.6f, 0.3f, 0, 1}, 0.03f)) << "sky mode: the sky's top colour, at its ambient share";
}

TEST_F(Render, CapturesAreWrittenAtTheirFramesAndMissedOnesAreReported) {
    const auto dir = OutputDir() / "capture-test";
    std::filesystem::remove_all(dir);
    AddCamera({0, 0, 0}, tf::CameraClearMode::SolidColor, {0, 1, 0, 1});
    render->AddCapture({dir / "two.png", 2});
    render->AddCapture({dir / "two.jpg", 2});
    render->AddCapture({dir / "two.JPEG", 2});
    render->AddCapture({dir / "never.png", 50});
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(dir / "two.png"));
    Frames(2);
    const auto image = tf::ReadPng(dir / "two.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 160);
    EXPECT_EQ(image->height, 90);
    EXPECT_TRUE(Near(image->At(0, 0), {0, 1, 0, 1}, 0.01f));
    // The encoder follows the file name: a JPEG for .jpg/.jpeg in any case, a PNG otherwise.
    const auto magic = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        return head;
    };
    EXPECT_EQ(magic(dir / "two.png"), "\x89PNG");
    for (const char* name : {"two.jpg", "two.JPEG"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(magic(dir / name).substr(0, 3), "\xFF\xD8\xFF");
        const auto jpeg = tf::ReadPng(dir / name);
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(jpeg->width, 160);
        EXPECT_TRUE(Near(jpeg->At(80, 45), {0, 1, 0, 1}, 0.03f));
    }
    tf::LogCapture log;
    runtime->Shutdown();
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "never.png not written"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
}

// Adds a billboard and a one-frame line in its second update only.
class OverlayProbe : public tf::Component {
    TF_COMPONENT(OverlayProbe)
protected:
    void OnUpdate() override {
        // The counter goes up before the comparison, so the first update and those from the third
        // on add nothing.
        if (++m_Updates != 2) return;
        tf::Billboards::Add({{0, 0, 3}, 2.0f, {1, 1, 0, 1}});
        tf::Billboards::AddLine({{-1, 0, 3}, {1, 0, 3}, {1, 0, 0, 1}});
    }

private:
    int m_Updates = 0;
};

// Global because the producer is a plain function registered by its address; the test zeroes it
// before counting.
int g_ProducerRuns = 0;
void ProduceALine() {
    ++g_ProducerRuns;
    tf::Billboards::AddLine({{-1, 1, 3}, {1, 1, 3}, {0, 0, 1, 1}});
}

TEST_F(Render, BillboardsAndLinesAreDrawnForTheirFrameWithWhatProducersAdd) {
    AddCamera({0, 0, 0}, tf::CameraClearMode::SolidColor, {0, 0, 0, 1});
    tf::CreateObject("probe").AddComponent<OverlayProbe>();
    tf::Billboards::AddProducer(&ProduceALine);
    tf::Billboards::AddProducer(&ProduceALine);  // once is enough
    g_ProducerRuns = 0;
    Frames(2);
    // Two frames give two runs. Had the second registration counted, there would be four.
    EXPECT_EQ(g_ProducerRuns, 2);
    EXPECT_EQ(render->LastStats().billboards, 1);
    // The probe's line plus the producer's line of the second frame; the producer's line from the
    // first frame is already gone.
    EXPECT_EQ(render->LastStats().lines, 2);
    const Color c = Center();
    EXPECT_GT(c.r, 0.5f);
    EXPECT_GT(c.g, 0.5f) << "the disc's soft centre is yellow";
    Frames(1);
    EXPECT_EQ(render->LastStats().billboards, 0) << "billboards last one frame";
    EXPECT_EQ(render->LastStats().lines, 1) << "the probe's line went with its frame; the producer's is new";
    render->OnRender();
    EXPECT_EQ(render->LastStats().lines, 1) << "drawing the frame again replaces what the producers added";
    // One removal is enough although the producer was added twice, as the empty frame after it
    // shows.
    tf::Billboards::RemoveProducer(&ProduceALine);
    Frames(1);
    EXPECT_EQ(render->LastStats().lines, 0);
}

TEST_F(Render, ASteadyFrameAllocatesNothing) {
    AddCamera({0, 2, -15}, tf::CameraClearMode::Sky);
    auto& sun = tf::CreateObject("sun");
    sun.GetTransform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<tf::Light>();
    for (int i = 0; i < 30; ++i) {
        tf::MeshRenderer& r = AddMesh(i % 2 ? "Fish" : "Shark", {static_cast<float>(i % 6) * 2 - 5, static_cast<float>(i / 6) - 2, 0}, {1, 1, 1, 1}, true);
        r.swaySpeed = 1;
        // Every fifth mesh is transparent, six of the thirty, so the steady frame covers both
        // opaque and blended drawing.
        r.material.transparent = i % 5 == 0;
    }
    tf::RenderSettings::Global().fog = true;
    Frames(3);  // warm: meshes uploaded, lists at capacity
    const long before = tfcount::Allocations();
    // Calls the renderer directly, so that allocations made by a runtime update stay out of the
    // count.
    for (int i = 0; i < 5; ++i) render->OnRender();
    EXPECT_EQ(tfcount::Allocations(), before);
}

// At full size, so that the software renderer falls behind a loop that does not wait for it.
class RenderFullSize : public Render {
public:
    void SetUp() override {
        // Goes straight to RuntimeFixture and skips RenderFixture's set-up, which would already
        // have added a 160 by 90 renderer to the same runtime.
        RuntimeFixture::SetUp();
        OpenRenderer(1280, 720);
    }
};

TEST_F(RenderFullSize, FramesInFlightStayBounded) {
    AddCamera({0, 2, -15}, tf::CameraClearMode::Sky);
    for (int i = 0; i < 60; ++i) AddMesh(i % 2 ? "Boss" : "Shark", {static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 3, 0}, {1, 1, 1, 1}, true);
    int most = 0;
    for (int i = 0; i < 12; ++i) {
        render->OnRender();
        // The peak is taken after each frame, because the number in flight can fall again as the
        // rasteriser catches up and a final reading could miss it.
        most = std::max(most, render->FramesInFlight());
    }
    EXPECT_LE(most, tf::RenderSystem::kMaxFramesInFlight);
    // Waits for the submitted frames, so none may be left afterwards.
    render->Finish();
    EXPECT_EQ(render->FramesInFlight(), 0);
}

// Input: SDL events pushed into the offscreen window's queue come out as runtime input.
TEST_F(Render, WindowEventsBecomeTouchesAxisBackAndQuit) {
    const int h = render->PixelHeight();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    // SDL counts y down from the top edge while touches count up from the bottom, so 10 becomes 80
    // in a picture 90 pixels high.
    e.button.y = 10;
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_LEFT;
    SDL_PushEvent(&key);
    // SDL_PushEvent copies the event into its queue, so one struct can be changed and pushed again
    // without altering the Left press before it.
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&key);
    Frames(1);
    ASSERT_EQ(tf::Input::TouchCount(), 1);
    EXPECT_EQ(tf::Input::GetTouch(0).fingerId, 0);
    EXPECT_FLOAT_EQ(tf::Input::GetTouch(0).position.x, 30);
    EXPECT_FLOAT_EQ(tf::Input::GetTouch(0).position.y, static_cast<float>(h - 10)) << "y counts up from the bottom";
    EXPECT_FLOAT_EQ(tf::Input::GetAxis("Horizontal"), -1);
    EXPECT_TRUE(tf::Input::BackPressed());

    // A finger gets the next free id; holding D as well as Left cancels out.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL's own finger number is not passed on. The mouse button still holds id 0, so this finger
    // is looked up as 1.
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    // Finger positions are fractions of the window measured from the top left, so 0.25 down is
    // 0.75 up from the bottom.
    finger.tfinger.y = 0.25f;
    SDL_PushEvent(&finger);
    // No key-up was sent for Left, so it still counts as held and the axis sums to -1 + 1.
    key.key.keysym.scancode = SDL_SCANCODE_D;
    SDL_PushEvent(&key);
    Frames(1);
    const tf::Touch* t = tf::Input::FindTouch(1);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->position.x, static_cast<float>(render->PixelWidth()) * 0.5f);
    EXPECT_FLOAT_EQ(t->position.y, static_cast<float>(h) * 0.75f);
    EXPECT_FLOAT_EQ(tf::Input::GetAxis("Horizontal"), 0);
    EXPECT_FALSE(tf::Input::BackPressed()) << "the back key is one frame's event";

    // The quitting flag is shared by the whole process. It is cleared first so that only the quit
    // event can set it, and again at the end so that later tests do not start out quitting.
    tf::Application::ResetForRun();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frames(1);
    EXPECT_TRUE(tf::Application::IsQuitting());
    tf::Application::ResetForRun();
}

// The water's underside, looked at straight up inside one cell of its 12.5 m grid: shaded per pixel
// from its ripples, it varies across the view and moves with time instead of showing one flat facet.
TEST_F(Render, WaterIsShadedPerPixelAndMovesWithTime) {
    tf::Camera& cam = AddCamera({9, -3, 3}, tf::CameraClearMode::SolidColor, {0, 0, 0, 1});
    cam.GetTransform().SetEulerAngles({-90, 0, 0});
    tf::MeshRenderer& water = AddMesh("WaterBelow", {0, 0, 0});
    water.material.doubleSided = true;
    water.material.waves = 0.35f;
    auto spread = [](const tf::Picture& image) {
        // The range starts inverted, so the first pixel sets both ends.
        float lo = 1, hi = 0;
        // Only the middle of the 160 by 90 picture is scanned, which leaves its edges out of the
        // measure.
        for (int y = 20; y < 70; ++y)
            for (int x = 40; x < 120; ++x) {
                const Color c = image.At(x, y);
                const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
                lo = std::min(lo, l);
                hi = std::max(hi, l);
            }
        return hi - lo;
    };
    Frames(1);
    const tf::Picture first = render->ReadPixels();
    EXPECT_GT(spread(first), 0.04f) << "one flat colour across the view";
    Frames(40);
    const tf::Picture later = render->ReadPixels();
    // Sums absolute differences at two distant patches, so movement at either one counts and a
    // rise at one cannot cancel a fall at the other.
    EXPECT_GT(std::abs(first.Mean(40, 20, 8, 8).g - later.Mean(40, 20, 8, 8).g) +
                  std::abs(first.Mean(110, 60, 8, 8).g - later.Mean(110, 60, 8, 8).g),
              0.01f)
        << "the ripples do not move";
}

TEST_F(Render, GrazingWaterNearTheHorizonHasNoDarkStreaks) {
    // Lit water seen almost edge-on: waves and ripples finer than a pixel fade out, and a slope
    // turned away from the eye does not flip the normal into the water. Either fault draws
    // streaks far darker than the water around them just below the horizon.
    auto& env = tf::RenderSettings::Global();
    env.ambientMode = tf::AmbientMode::Gradient;
    env.ambientSkyColor = {0.6f, 0.7f, 0.8f, 1};
    env.ambientEquatorColor = {0.4f, 0.5f, 0.6f, 1};
    env.ambientGroundColor = {0.02f, 0.02f, 0.02f, 1};
    tf::Camera& cam = AddCamera({0, 1.5f, -250}, tf::CameraClearMode::SolidColor, {1, 1, 1, 1});
    cam.GetTransform().SetEulerAngles({2, 0, 0});
    tf::CreateObject("sun").AddComponent<tf::Light>()->GetTransform().SetEulerAngles({40, 30, 0});
    tf::MeshRenderer& water = AddMesh("WaterAbove", {0, 0, 0}, {1, 1, 1, 1}, true);
    water.material.waves = 0.35f;
    for (int frame = 0; frame < 3; ++frame) {
        Frames(7);
        const tf::Picture image = render->ReadPixels();
        SCOPED_TRACE(frame);
        // The water's rows nearest the horizon (the white background ends there).
        int horizon = 0;
        while (horizon < image.height && image.At(image.width / 2, horizon).r > 0.97f) ++horizon;
        ASSERT_LT(horizon + 12, image.height) << "no water in view";
        int dark = 0;
        for (int y = horizon + 1; y < horizon + 12; ++y) {
            float mean = 0;
            for (int x = 0; x < image.width; ++x) mean += image.At(x, y).g / static_cast<float>(image.width);
            for (int x = 0; x < image.width; ++x) dark += image.At(x, y).g < 0.6f * mean;
        }
        EXPECT_EQ(dark, 0) << "pixels far darker than their row";
    }
}

TEST_F(Render, TheSharkShowsThroughTheWaterAboveIt) {
    // Seen from above through nearly opaque water, a mesh with a rim (the shark) keeps a good
    // share of its own colour; one without (a rock) sinks into the water's colour.
    tf::Camera& cam = AddCamera({0, 6, 0}, tf::CameraClearMode::SolidColor, {0, 0, 0, 1});
    cam.GetTransform().SetEulerAngles({90, 0, 0});
    tf::CreateObject("sun").AddComponent<tf::Light>()->GetTransform().SetEulerAngles({90, 0, 0});
    auto& env = tf::RenderSettings::Global();
    env.ambientMode = tf::AmbientMode::Gradient;
    env.ambientSkyColor = env.ambientEquatorColor = env.ambientGroundColor = {0.5f, 0.5f, 0.5f, 1};
    auto shown = [&](const char* mesh) {
        tf::MeshRenderer& r = AddMesh(mesh, {0, 0, 0}, {1, 1, 1, 1}, true);
        r.GetTransform().SetEulerAngles({0, 90, 0});
        Frames(1);
        const Color alone = Center();
        tf::MeshRenderer& water = AddMesh("WaterAbove", {0, 1.5f, 0}, {0.02f, 0.05f, 0.08f, 0.92f});
        water.material.transparent = true;
        Frames(1);
        const Color covered = Center();
        tf::DestroyNow(&water.GetSceneObject());
        tf::DestroyNow(&r.GetSceneObject());
        auto l = [](const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
        return (l(covered) - 0.92f * l({0.02f, 0.05f, 0.08f, 1})) / l(alone);  // the share of its own colour
    };
    EXPECT_GT(shown("Shark"), 0.35f);
    EXPECT_LT(shown("Rock"), 0.15f);
}

}  // namespace
}  // namespace tftest
