// The hand-laid menu screens fit every screen shape the game meets: nothing runs off the screen or
// out of its panel, the pieces a player reads apart keep clear of each other, and what a modal
// panel covers does not read through it.

#include <cmath>

#include "foundation/AndroidNativeX.h"
#include "frontend/MenuPanel.h"
#include "monetization/MonetizationConstants.h"
#include "platform/android/ToastOverlay.h"
#include "frontend/screens/ScreensFixture.h"
#include "support/ThumbFloor.h"

namespace tftest {
namespace {

/// The window sizes at 96 dpi, then the phone pages at their density.
std::vector<ThumbScreen> Screens() {
    std::vector<ThumbScreen> out = {{800, 600, 96}, {1280, 720, 96}, {2400, 1080, 96}, {1080, 2400, 96}};
    for (const ThumbScreen& s : ThumbScreens())
        if (s.dpi != 96) out.push_back(s);
    return out;
}
const std::vector<ThumbScreen> kScreens = Screens();

/// The screen the next frame lays out for; canvases fit themselves to it in that frame.
void Use(const ThumbScreen& s) {
    tf::Screen::SetSize(s.width, s.height);
    tf::Screen::SetDpi(s.dpi);
}

/// The smallest distance between two rectangles; negative when they overlap.
float Gap(const tf::Rect& a, const tf::Rect& b) {
    const float dx = std::max(b.x - (a.x + a.width), a.x - (b.x + b.width));
    const float dy = std::max(b.y - (a.y + a.height), a.y - (b.y + b.height));
    return std::max(dx, dy);
}

bool Inside(const tf::Rect& inner, const tf::Rect& outer) {
    constexpr float slack = 0.5f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string Describe(const tf::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " + std::to_string(r.height) + ")";
}

class FitOn : public ScreensFixture {
protected:
    tf::Rect RectOf(const std::string& id, int w, int h) const {
        const auto r = tf::ScreenRectOf(Object(id), static_cast<float>(w), static_cast<float>(h));
        if (!r) throw std::runtime_error("\"" + id + "\" has no screen rectangle");
        return *r;
    }
};

TEST_F(FitOn, TheModeScreensCardsTagsAndButtonsKeepClearOfEachOther) {
    Open("ModeSelection");
    Frames(1);
    for (int i = 0; i < 3; ++i) Object("mode" + std::to_string(i) + "Selected").SetActive(true);  // every tag at once
    const std::vector<std::string> pieces = {"title",         "subtitle",      "mode0Slot", "mode1Slot", "mode2Slot", "mode0Selected",
                                             "mode1Selected", "mode2Selected", "back",      "next"};
    for (const auto& s : kScreens) {
        SCOPED_TRACE(s.Name());
        Use(s);
        Frames(1);
        const tf::Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        for (size_t i = 0; i < pieces.size(); ++i) {
            const tf::Rect a = RectOf(pieces[i], s.width, s.height);
            EXPECT_TRUE(Inside(a, screen)) << pieces[i] << " " << Describe(a) << " runs off the screen";
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const tf::Rect b = RectOf(pieces[j], s.width, s.height);
                // A tag belongs to its card and hangs just under it; anything else keeps a clear margin.
                const bool own = pieces[j] == pieces[i].substr(0, 5) + "Selected";
                EXPECT_GE(Gap(a, b), own ? 1.0f : 6.0f) << pieces[i] << " " << Describe(a) << " and " << pieces[j] << " " << Describe(b);
            }
        }
    }
}

TEST_F(FitOn, EveryButtonOfTheAdTestPanelIsOnItAndOnTheScreen) {
    Open("AdsTestPanel");
    Frames(1);
    const std::vector<std::string> buttons = {"start", "pending", "banner", "mrec", "interstitial", "rewarded", "personal"};
    for (const auto& s : kScreens) {
        if (s.dpi != 96) continue;  // a developer's panel, for the desktop window
        SCOPED_TRACE(s.Name());
        Use(s);
        Frames(1);
        const tf::Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        const tf::Rect panel = RectOf("panel", s.width, s.height);
        EXPECT_TRUE(Inside(panel, screen)) << Describe(panel);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const tf::Rect b = RectOf(buttons[i], s.width, s.height);
            EXPECT_TRUE(Inside(b, panel)) << buttons[i] << " " << Describe(b) << " runs past the panel " << Describe(panel);
            if (i > 0) {
                EXPECT_GE(Gap(b, RectOf(buttons[i - 1], s.width, s.height)), 4.0f) << buttons[i];
            }
        }
    }
}


TEST_F(FitOn, TheMenuTheSplashAndTheirPanelsStayOnScreenAndApart) {
    const struct {
        const char* scene;
        std::vector<std::string> apart;   ///< pairwise clear of each other
        std::vector<std::string> inside;  ///< on screen as well
    } screens[] = {
        {"MainMenu", {"title", "menuColumn"}, {"play", "exit", "settingsBox", "quitBox", "quitYes", "quitNo", "settingsClose"}},
        {"Splash", {"logo", "tagline", "consentPanel"}, {"consentAccept", "consentDecline", "consentWebsite", "consentBody", "loadingBarTrack"}},
        {"Loading", {"title", "tipPanel", "loadingLabel", "loadingBarTrack"}, {"tipTitle", "tipText", "loadingBar"}},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.scene);
        Restart();
        Open(screen.scene);
        for (const auto& s : kScreens) {
            SCOPED_TRACE(s.Name());
            // A canvas may fit itself to the screen's shape a frame after it changes.
            Use(s);
            Frames(1);
            const tf::Rect whole{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
            for (size_t i = 0; i < screen.apart.size(); ++i) {
                const tf::Rect a = RectOf(screen.apart[i], s.width, s.height);
                EXPECT_TRUE(Inside(a, whole)) << screen.apart[i] << " " << Describe(a);
                for (size_t j = i + 1; j < screen.apart.size(); ++j)
                    EXPECT_GE(Gap(a, RectOf(screen.apart[j], s.width, s.height)), 6.0f) << screen.apart[i] << " and " << screen.apart[j];
            }
            for (const auto& id : screen.inside) {
                const tf::Rect r = RectOf(id, s.width, s.height);
                EXPECT_TRUE(Inside(r, whole)) << id << " " << Describe(r);
            }
        }
    }
}

// The "Open in a browser" toast of Rate us and Privacy policy (a machine that cannot open the
// address) keeps clear of the menu at every window players used, and breaks its address between
// its parts, never inside a word.
TEST_F(FitOn, TheMenusToastsKeepClearOfItsButtonsAndBreakBetweenWords) {
    const std::string links[] = {MonetizationConstants::RateUsLink(), MonetizationConstants::PrivacyPolicyLink()};
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        Restart();
        Open("MainMenu");
        Frames(1);
        Korvo::Utils::AndroidNativeX::ShowToast("Open in a browser: " + link, true);
        for (const auto& [w, h] : {std::pair{2400, 1080}, {3440, 1440}, {1280, 720}, {1366, 768}, {720, 1280}, {800, 600}}) {
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            SCOPED_TRACE(size);
            Use({w, h, 96});
            Frames(1);
            const tf::ToastOverlay::Layout toasts = tf::ToastOverlay::LayOut(w, h);
            ASSERT_EQ(toasts.boxes.size(), 1u);
            const tf::ToastOverlay::Box& toast = toasts.boxes[0];
            EXPECT_GE(Gap(toast.box, RectOf("menuColumn", w, h)), 6.0f)
                << "the toast " << Describe(toast.box) << " on the menu " << Describe(RectOf("menuColumn", w, h));
            tf::UiDrawList list;
            const auto lines = list.Lines(toast.text, toasts.textSize, toast.textRect.width, true);
            for (size_t i = 0; i + 1 < lines.size(); ++i) {
                const size_t end = static_cast<size_t>(lines[i].data() - toast.text.data()) + lines[i].size();
                EXPECT_TRUE(toast.text[end] == ' ' || toast.text[end - 1] == '/')
                    << "broken inside a word: \"" << lines[i] << "\" / \"" << lines[i + 1] << "\"";
            }
        }
    }
}

// A press on a locked card says why just above that card, on the screen and clear of the title,
// whichever way up and wherever the card lies; upright the hint once showed 900 px above it.
TEST_F(FitOn, ALockedCardsHintShowsJustAboveTheCardPressed) {
    const struct {
        const char* scene;
        std::vector<std::string> entries;
    } screens[] = {{"ModeSelection", {"mode1", "mode2"}}, {"LevelSelection", {"level1", "level3", "level4"}}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.scene);
        for (const ThumbScreen& s : kScreens) {
            SCOPED_TRACE(s.Name());
            Restart();
            Use(s);
            Open(screen.scene);
            Frames(1);
            for (const std::string& entry : screen.entries) {
                SCOPED_TRACE(entry);
                Press(entry);
                ASSERT_TRUE(Active("lockedHint"));
                const tf::Rect hint = RectOf("lockedHint", s.width, s.height), card = RectOf(entry, s.width, s.height);
                const float unit = hint.height / 48;  // pixels per canvas unit
                EXPECT_TRUE(Inside(hint, {0, 0, float(s.width), float(s.height)})) << Describe(hint);
                EXPECT_GE(hint.y - (card.y + card.height), 0.0f) << "on the card: " << Describe(hint) << " " << Describe(card);
                EXPECT_LE(hint.y - (card.y + card.height), 12 * unit) << "far above the card: " << Describe(hint) << " " << Describe(card);
                const float middle = card.x + card.width / 2;
                EXPECT_TRUE(hint.x <= middle && middle <= hint.x + hint.width) << "beside the card: " << Describe(hint) << " " << Describe(card);
                for (const char* id : {"title", "subtitle"})
                    EXPECT_GE(Gap(hint, RectOf(id, s.width, s.height)), 0.0f) << "on the " << id;
            }
        }
    }
}

// Back and Next stand on one line, the same on the mode and the level screen (a thumb finds them
// where it left them).
TEST_F(FitOn, BackAndNextStandAtOneHeightOnBothSelectionScreens) {
    for (const ThumbScreen& s : kScreens) {
        SCOPED_TRACE(s.Name());
        std::vector<tf::Rect> seen;
        for (const char* scene : {"ModeSelection", "LevelSelection"}) {
            Restart();
            Use(s);
            Open(scene);
            Frames(1);
            for (const char* id : {"back", "next"}) seen.push_back(RectOf(id, s.width, s.height));
        }
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i].y, seen[0].y, 0.5f) << i;
            EXPECT_NEAR(seen[i].height, seen[0].height, 0.5f) << i;
        }
    }
}

TEST_F(FitOn, NothingUnderAnOpenMenuPanelReadsThroughIt) {
    Open("MainMenu");
    Frames(1);
    for (const char* id : {"settingsPanel", "quitPanel"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(Object(id).GetComponent<MenuPanel>());
        // The panel is a full-screen shade with its box on it; what shows through is what
        // neither stops.
        const tf::Image& shade = Get<tf::Image>(id);
        EXPECT_TRUE(shade.raycastTarget) << "the shade also stops touches and keys";
        const tf::Rect screen{0, 0, 1280, 720};
        EXPECT_TRUE(Inside(screen, RectOf(id, 1280, 720))) << "it covers the screen";
        EXPECT_LE(1 - shade.color.a, 0.05f) << "around the box";
        const tf::Image& box = *Object(id).GetTransform().Children()[0]->GetSceneObject().GetComponent<tf::Image>();
        EXPECT_LE((1 - shade.color.a) * (1 - box.color.a), 0.001f) << "under the box";
    }
}

}  // namespace
}  // namespace tftest
