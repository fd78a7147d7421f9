// What the selection screens tell a player beyond the locks: a locked entry answers a press with
// a hint and carries its name, and each level card shows the level's best time and stars.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/GameData.h"
#include "frontend/ButtonLooks.h"
#include "frontend/LevelCards.h"
#include "frontend/LockedEntries.h"
#include "foundation/BestTimes.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "frontend/screens/ScreensFixture.h"

namespace tftest {
namespace {

using SelectionRecords = ScreensFixture;

std::string TextOf(const ScreensFixture& f, const std::string& id) { return f.Get<tf::Text>(id).GetText(); }

TEST_F(SelectionRecords, ALockedEntryAnswersAPressWithAHintAndAnOpenOneSelects) {
    GameData record;
    record.GameplayModes[0].LevelsUnlocked = 1;  // levels 1 and 2 open
    Progress::Override_Data(record);
    Open("LevelSelection");
    Frames(1);
    auto& locked = Get<LockedEntries>("logic");
    EXPECT_FALSE(Active("lockedHint"));
    const struct {
        const char* press;
        const char* hint;  // "" for none
        int selected;
    } cases[] = {
        {"level2", "Clear level 2 to open", 0},
        {"level4", "Clear level 4 to open", 0},
        {"level1", "", 1},  // open: it selects and says nothing new
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        Press(c.press);
        EXPECT_EQ(Progress::Instance().CurrentMode().SelectedLevel, c.selected);
        if (*c.hint) {
            EXPECT_EQ(locked.ToastText(), c.hint);
        }
    }
    EXPECT_EQ(locked.ToastText(), "Clear level 4 to open") << "the last hint stays for its time";
    // The toast goes after its seconds of real time.
    FramesUntil([&] { return !Active("lockedHint"); }, 400);
    EXPECT_FALSE(Active("lockedHint"));
    EXPECT_LE(static_cast<float>(tf::Time::FrameCount()) * kDt, 2.5f + 1.0f);
}

TEST_F(SelectionRecords, LockedModesShowTheirNames) {
    Open("ModeSelection");
    Frames(1);
    EXPECT_EQ(TextOf(*this, "mode0LockedLabel"), "Locked") << "an open mode's locked look is left alone";
    EXPECT_EQ(TextOf(*this, "mode1LockedLabel"), "Reef - locked");
    EXPECT_EQ(TextOf(*this, "mode2LockedLabel"), "Abyss - locked");
    Press("mode2");
    EXPECT_EQ(Get<LockedEntries>("logic").ToastText(), "Abyss is not open yet");
    EXPECT_EQ(Progress::Instance().SelectedMode, 0);
}

// Best times recorded for the chosen mode show on its cards with the stars they earned; another
// mode's times do not.
TEST_F(SelectionRecords, TheCardsShowTheChosenModesBestTimesAndStars) {
    GameData record;
    for (auto& m : record.GameplayModes) m.IsUnlocked = true, m.LevelsUnlocked = 4;
    record.SelectedMode = 1;
    Progress::Override_Data(record);
    const auto thresholds = *BestTimes::Thresholds(1, 1);
    ASSERT_TRUE(BestTimes::Record(1, 1, thresholds.threeStars - 1));  // three stars
    ASSERT_TRUE(BestTimes::Record(1, 2, BestTimes::Thresholds(1, 2)->twoStars + 5));  // one star
    ASSERT_TRUE(BestTimes::Record(0, 3, 5));  // another mode
    Open("LevelSelection");
    Frames(1);
    const auto stars = [&](int level) {
        std::string out;
        for (int s = 0; s < 3; ++s) {
            const std::string id = "level" + std::to_string(level) + "Star" + std::to_string(s);
            if (!Active(id)) return std::string("none");
            out += Get<tf::Image>(id).color.a > 0.9f ? '*' : '.';
        }
        return out;
    };
    EXPECT_EQ(TextOf(*this, "level1Best"), "Best " + BestTimes::Format(thresholds.threeStars - 1));
    EXPECT_EQ(stars(1), "***");
    EXPECT_EQ(stars(2), "*..");
    // Each card says what its next star needs: none past three, the two-star limit after one.
    const std::string twoStarLimit = BestTimes::Format(BestTimes::Thresholds(1, 2)->twoStars);
    EXPECT_EQ(TextOf(*this, "level2Best"), "Best " + BestTimes::Format(BestTimes::Thresholds(1, 2)->twoStars + 5) +
                                               "\n2 stars under " + twoStarLimit.substr(0, twoStarLimit.size() - 2));
    EXPECT_EQ(TextOf(*this, "level3Best"), "1 star for a clear");
    EXPECT_EQ(stars(3), "...");
    EXPECT_EQ(stars(0), "none") << "the tutorial has no stars";
    EXPECT_EQ(TextOf(*this, "level0Best"), "");
}

// The level screen keeps every card, the hint toast and its two buttons whole on the screen, and
// apart, from a 4:3 window to a portrait phone; on landscape screens it keeps the height's scale.
TEST_F(SelectionRecords, TheLevelScreenFitsEveryScreenShape) {
    const struct {
        int width, height;
        bool heightScale;  // the canvas scale is the height's, as authored
    } sizes[] = {{800, 600, true}, {1280, 720, true}, {2400, 1080, true}, {1080, 2400, false}};
    Open("LevelSelection");
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        tf::Screen::SetSize(s.width, s.height);
        Frames(1);
        const auto rect = [&](const std::string& id) {
            return *tf::ScreenRectOf(Object(id), float(s.width), float(s.height));
        };
        std::vector<std::pair<std::string, tf::Rect>> pieces;
        for (int k = 0; k < 5; ++k) pieces.emplace_back("level" + std::to_string(k) + "Slot", rect("level" + std::to_string(k) + "Slot"));
        for (const char* id : {"lockedHint", "back", "next", "title"}) pieces.emplace_back(id, rect(id));
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const tf::Rect& r = pieces[i].second;
            EXPECT_GE(r.x, -0.5f) << pieces[i].first;
            EXPECT_LE(r.x + r.width, s.width + 0.5f) << pieces[i].first;
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                const tf::Rect& o = pieces[j].second;
                EXPECT_FALSE(r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height)
                    << pieces[i].first << " on " << pieces[j].first;
            }
        }
        const float scale = rect("level0Slot").height / 240.0f;  // the card is 240 units tall sideways
        if (s.heightScale) EXPECT_NEAR(scale, s.height / 720.0f, 1e-3);
        else EXPECT_LT(scale, s.height / 720.0f);
    }
}

// Under the mouse a menu button brightens, held it darkens, and a locked one keeps its disabled
// look whatever the mouse does; without a hover (touches, headless) nothing changes.
TEST_F(SelectionRecords, MenuButtonsLightUpUnderTheMouseAndDarkenWhenHeld) {
    Open("LevelSelection");
    Frames(1);
    const auto centre = [&](const std::string& id) {
        const auto r = tf::ScreenRectOf(Object(id), float(tf::Screen::Width()), float(tf::Screen::Height()));
        return r->Center();
    };
    const auto& nextLook = Get<ButtonLook>("next");
    const auto& nextImage = Get<tf::Image>("next");
    using S = ButtonLook::State;
    const struct {
        const char* step;
        std::optional<tf::Vec2> hover;
        bool hold;
        S next, locked;
    } steps[] = {
        {"no mouse", std::nullopt, false, S::Normal, S::Disabled},
        {"over Next", centre("next"), false, S::Hovered, S::Disabled},
        {"held on Next", centre("next"), true, S::Pressed, S::Disabled},
        {"over a locked card", centre("level3"), false, S::Normal, S::Disabled},
        {"off the window", std::nullopt, false, S::Normal, S::Disabled},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        tf::Input::SetHoverPosition(s.hover);
        if (s.hold) tf::Input::QueueTouchDown(7, *s.hover);
        Frames(1);
        EXPECT_EQ(nextLook.Current(), s.next);
        EXPECT_EQ(Get<ButtonLook>("level3").Current(), s.locked);
        const float tint = nextImage.Tint().r;
        const float expected = s.next == S::Hovered ? 1.18f : s.next == S::Pressed ? 0.78f * 0.7f : 1.0f;
        EXPECT_NEAR(tint, expected, 1e-4);
        if (s.hold) {
            tf::Input::QueueTouchUp(7, true);
            Frames(1);
        }
    }
    EXPECT_EQ(Scene(), "LevelSelection") << "the held press was cancelled, not a click";
}

}  // namespace
}  // namespace tftest
