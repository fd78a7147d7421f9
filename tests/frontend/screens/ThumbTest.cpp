// Every front-end screen, each panel and overlay open as a player meets it, on the phone pages
// players use both ways up and on the desktop window: nothing pressed is smaller than a thumb and
// nothing read smaller than 12 CSS px.

#include <functional>

#include "foundation/AndroidNativeX.h"
#include "frontend/screens/ScreensFixture.h"
#include "monetization/MonetizationConstants.h"
#include "platform/ads/AdOverlay.h"
#include "platform/android/ToastOverlay.h"
#include "platform/ui/Canvas.h"
#include "support/ThumbFloor.h"

namespace tftest {
namespace {

class Thumb : public ScreensFixture {
public:
    std::vector<std::shared_ptr<void>> shownAds;  // an ad closes when dropped
};

// The fit grows a canvas until its smallest control and text meet the floor at the screen's
// density: counting a hidden panel's text and a control as placed upright, and past what the
// canvas's own match can give.
TEST_F(Thumb, TheCanvasFitGrowsTheScaleUntilTheSmallestControlAndTextMeetTheFloor) {
    LoadScene(R"({"objects": [
        {"id": "canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                                        {"type": "CanvasFit"}]},
        {"id": "button", "parent": "canvas", "components": [
            {"type": "UiTransform", "sizeDelta": [40, 40]}, {"type": "Image"}, {"type": "Button"},
            {"type": "UprightLayout", "sizeDelta": [20, 40]}]},
        {"id": "panel", "parent": "canvas", "active": false, "components": [{"type": "UiTransform", "sizeDelta": [300, 100]}]},
        {"id": "note", "parent": "panel", "components": [{"type": "Text", "text": "small print", "fontSize": 10}]}]})");
    const struct {
        int width, height;
        float dpi, scale;
    } cases[] = {
        {1280, 720, 96, 1.2f},    // the hidden 10-unit text: 12 / 10
        {2560, 1440, 96, 2.0f},   // the screen's own scale is enough
        {2560, 1440, 288, 3.6f},  // ratio 3: 3 x 12 / 10
        {720, 1280, 96, 2.2f},    // upright the button is 20 units across: 44 / 20
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(int(c.dpi)));
        tf::Screen::SetSize(c.width, c.height);
        tf::Screen::SetDpi(c.dpi);
        Frames(1);
        const auto& canvas = Get<tf::Canvas>("canvas");
        EXPECT_NEAR(canvas.ScaleFor(float(c.width), float(c.height)), c.scale, 1e-3f);
        const tf::Rect button = *tf::ScreenRectOf(Object("button"), float(c.width), float(c.height));
        EXPECT_GE(std::min(button.width, button.height) * 96 / c.dpi, 44 - 1e-3f);
    }
}

TEST_F(Thumb, EveryControlAndTextOfEveryScreenMeetsTheFloor) {
    GameData open;
    for (auto& mode : open.GameplayModes) {
        mode.IsUnlocked = true;
        mode.LevelsUnlocked = 4;
    }
    const struct {
        const char* name;
        const char* scene;
        std::function<void(Thumb&)> setUp;
    } screens[] = {
        {"consent", "Splash", nullptr},
        {"menu", "MainMenu", nullptr},
        {"settings", "MainMenu", [](Thumb& t) { t.Press("settings"); }},
        {"quit question", "MainMenu", [](Thumb& t) { t.Back(); }},
        {"rate and privacy toasts", "MainMenu",
         [](Thumb&) {
             Korvo::Utils::AndroidNativeX::ShowToast("Open in a browser: " + MonetizationConstants::RateUsLink(), true);
             Korvo::Utils::AndroidNativeX::ShowToast("Open in a browser: " + MonetizationConstants::PrivacyPolicyLink(), true);
         }},
        {"interstitial", "MainMenu",
         [](Thumb& t) {
             auto ad = t.primary->CreateInterstitial("i");
             ad->Load(tf::AdRequest::Builder().Build());
             t.FramesUntil([&] { return ad->IsLoaded(); });
             ad->Show();
             t.FramesUntil([&] { return t.primary->Shown().has_value(); });
             t.shownAds.push_back(ad);
         }},
        {"rewarded, skip offered", "MainMenu",
         [](Thumb& t) {
             auto ad = t.primary->CreateRewarded("r");
             ad->Load(tf::AdRequest::Builder().Build());
             t.FramesUntil([&] { return ad->IsLoaded(); });
             ad->Show();
             t.FramesUntil([&] { return t.primary->Shown().has_value(); });
             t.shownAds.push_back(ad);
         }},
        {"modes, first start", "ModeSelection", nullptr},
        {"modes, all open", "ModeSelection", [&](Thumb& t) {
             Progress::Override_Data(open);
             t.Restart();
             t.Open("ModeSelection");
         }},
        {"levels, first start, a locked one pressed", "LevelSelection", [](Thumb& t) { t.Press("level3"); }},
        {"levels, all open", "LevelSelection", [&](Thumb& t) {
             Progress::Override_Data(open);
             t.Restart();
             t.Open("LevelSelection");
         }},
        {"loading", "Loading", nullptr},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        Restart();
        Open(screen.scene);
        Frames(1);
        if (screen.setUp) screen.setUp(*this);
        tf::ToastOverlay toasts;  // what a run with a picture draws them with
        tf::AdOverlay ads;
        for (const ThumbScreen& s : ThumbScreens()) {
            SCOPED_TRACE(s.Name());
            // The canvases fit themselves to the screen in the frame after it changes.
            tf::Screen::SetSize(s.width, s.height);
            tf::Screen::SetDpi(s.dpi);
            Frames(1);
            ThumbFloor floor;
            floor.dpi = s.dpi;
            floor.CheckCanvases(s.width, s.height);
            const tf::ToastOverlay::Layout laidOut = tf::ToastOverlay::LayOut(s.width, s.height);
            for (const auto& box : laidOut.boxes) floor.CheckText("toast \"" + box.text.substr(0, 24) + "\"", laidOut.textSize);
            const tf::AdOverlay::Buttons b = tf::AdOverlay::FullScreenButtons(s.width, s.height);
            if (b.close.width > 0) floor.CheckControl("the ad's close", b.close);
            if (b.skip.width > 0) floor.CheckControl("the ad's skip", b.skip);
            EXPECT_TRUE(floor.faults.empty()) << floor.Report();
        }
    }
}

// What the fit sees as authored: no control or text of a screen is drawn smaller than the rest, so
// none grows its canvas alone.
TEST_F(Thumb, EveryScreenIsAuthoredAtTheFloorsSizes) {
    for (const char* scene : {"Splash", "MainMenu", "ModeSelection", "LevelSelection", "Loading"}) {
        SCOPED_TRACE(scene);
        Restart();
        Open(scene);
        Frames(1);
        ThumbFloor floor;
        floor.CheckAuthoredSizes();
        EXPECT_GT(floor.canvases, 0);
        EXPECT_TRUE(floor.faults.empty()) << floor.Report();
    }
}

}  // namespace
}  // namespace tftest
