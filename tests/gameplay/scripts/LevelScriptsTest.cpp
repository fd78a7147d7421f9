// The level scripts: objectives and HUD markers of the hunting levels, and the tutorial's panels,
// practice time and completion.

#include <gtest/gtest.h>

#include <set>

#include "creatures/BigBossAI.h"
#include "creatures/BoatAI.h"
#include "creatures/FishAI.h"
#include "creatures/HumanAI.h"
#include "gameplay/Level1Handler.h"
#include "gameplay/Level2Handler.h"
#include "gameplay/Level3Handler.h"
#include "gameplay/Level4Handler.h"
#include "gameplay/Level5Handler.h"
#include "gameplay/fixture/GameplayFixture.h"
#include "platform/core/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"

namespace tftest {
namespace {

// Builds gameplay scenes from text for each level script and checks what the script does when its
// level starts. The static helpers write the creatures, the marker template and the references to
// them; Open loads the result, and Marked then reports which creatures received a copy of the
// marker. The objective is read back from the kill tally. The tutorial tests extend this fixture
// with panels and buttons, press the buttons in order and step frames to let the practice periods
// run out, watching which panel is shown and whether game time is stopped.
class Scripts : public GameplayFixture {
public:
    void SetUp() override {
        GameplayFixture::SetUp();
        auto& r = tf::ComponentRegistry::Instance();
        r.Register<FishAI>();
        r.Register<HumanAI>();
        r.Register<BoatAI>();
        r.Register<BigBossAI>();
        r.Register<Level1Handler>();
        r.Register<Level2Handler>();
        r.Register<Level3Handler>();
        r.Register<Level4Handler>();
        r.Register<Level5Handler>();
    }
    /// `count` creatures "c0".. of `type`, and the marker template, as scene objects.
    static std::string Creatures(const std::string& type, int count) {
        // Begins with a comma because the text is appended to the objects already in the fixture's
        // scene list.
        std::string out = R"(, {"id": "marker", "position": [0, 2, 0], "rotation": [0, 45, 0]})";
        for (int i = 0; i < count; ++i)
            out += R"(, {"id": "c)" + std::to_string(i) + R"(", "position": [)" + std::to_string(10 * i) +
                   R"(, 0, 0], "components": [{"type": ")" + type + R"("}]})";
        return out;
    }
    // Writes the reference list for a script setting: Refs(2) gives ["@c0", "@c1"], and Refs(0) an
    // empty list.
    static std::string Refs(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += std::string(i ? ", " : "") + "\"@c" + std::to_string(i) + "\"";
        return "[" + out + "]";
    }
    /// Indices of the creatures that carry a marker copy placed as the template is.
    std::vector<int> Marked(int count) {
        std::vector<int> marked;
        for (int i = 0; i < count; ++i) {
            // The creatures are written without children of their own, so a child found here can
            // only be a marker the script attached.
            const auto& children = Obj("c" + std::to_string(i))->GetTransform().Children();
            if (children.empty()) continue;
            EXPECT_EQ(children.size(), 1u) << "c" << i;
            const tf::Transform& m = *children.front();
            // Compared in local space: creature c3 stands at x = 30, yet its marker must still sit
            // 2 above it, as the template's own position says.
            EXPECT_NEAR(glm::distance(m.LocalPosition(), tf::Vec3(0, 2, 0)), 0, 1e-5f) << "local placement kept";
            EXPECT_NEAR(m.LocalEulerAngles().y, 45, 1e-3f);
            marked.push_back(i);
        }
        return marked;
    }
};

TEST_F(Scripts, TwoFishOneFromEachHalfCarryAMarker) {
    const std::string objective = R"("mainObjective": {"SpeciesType": "Fish", "KillCount": 4})";
    for (int n : {0, 1, 2, 5}) {
        std::set<int> seenFirst, seenSecond;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            // The choice of fish is random and made as the level opens, so the seed has to be set
            // before Open. Twelve seeds are enough to see each fish of five chosen.
            tf::Random::Seed(seed);
            Open(1, 1,
                 SceneText(Creatures("FishAI", n), 1,
                           R"({"type": "Level2Handler", "FishHudElement": "@marker", "allFishes": )" + Refs(n) + ", " +
                               objective + "}"));
            ASSERT_TRUE(Tally().ObjectiveExists) << n << " fish";
            EXPECT_EQ(Tally().Objective.KillCount, 4);
            const auto marked = Marked(n);
            // With fewer than two fish one half is empty and no marker is placed; other seeds
            // cannot change that, so one run is enough.
            if (n < 2) {
                EXPECT_TRUE(marked.empty()) << n << " fish";
                break;
            }
            ASSERT_EQ(marked.size(), 2u) << n << " fish, seed " << seed;
            // Marked returns indices in ascending order, so the first belongs to the lower half.
            // For 5 fish, n / 2 is 2: the halves are 0 to 1 and 2 to 4, the odd fish going to the
            // second.
            EXPECT_LT(marked[0], n / 2);
            EXPECT_GE(marked[1], n / 2);
            seenFirst.insert(marked[0]);
            seenSecond.insert(marked[1]);
        }
        if (n == 5) {
            EXPECT_EQ(seenFirst, (std::set<int>{0, 1})) << "every fish of a half can be chosen";
            EXPECT_EQ(seenSecond, (std::set<int>{2, 3, 4}));
        }
    }
}

TEST_F(Scripts, HuntingLevelsSetTheirObjectiveAndMarkTheirTargets) {
    struct Case {
        const char* script;
        const char* creature;
        const char* targets;  // the setting naming the creatures
        int count;
        bool list;
        Species kind;
        int level;
    };
    const Case cases[] = {
        {"Level3Handler", "HumanAI", "allHuman", 3, true, Species::Human, 2},
        {"Level3Handler", "HumanAI", "allHuman", 0, true, Species::Human, 2},
        {"Level4Handler", "BoatAI", "enemyBoat", 1, false, Species::BoatWithEnemy, 3},
        {"Level5Handler", "BigBossAI", "enemyBoat", 1, false, Species::MainBoss, 4},
    };
    for (const Case& c : cases) {
        // Uses the enum value as an index into its table of names, to get the spelling that the
        // scene text needs.
        const std::string kind = TfEnumNames(c.kind)[static_cast<size_t>(c.kind)];
        const std::string targets = c.list ? Refs(c.count) : std::string("\"@c0\"");
        Open(c.level, c.level,
             SceneText(Creatures(c.creature, c.count), c.level,
                       R"({"type": ")" + std::string(c.script) + R"(", "HudElement": "@marker", ")" + c.targets +
                           R"(": )" + targets + R"(, "mainObjective": {"SpeciesType": ")" + kind +
                           R"(", "KillCount": 1}})"));
        const std::string what = std::string(c.script) + " with " + std::to_string(c.count);
        EXPECT_TRUE(Tally().ObjectiveExists) << what;
        EXPECT_EQ(Tally().Objective.SpeciesType, c.kind) << what;
        // Unlike the fish level, which marks two, these scripts mark each target they are given;
        // with an empty list there are no markers, but the objective is still set.
        EXPECT_EQ(Marked(c.count).size(), static_cast<size_t>(c.count)) << what;
    }
}

TEST_F(Scripts, AMissingMarkerTemplateIsReportedAndTheObjectiveStillSet) {
    // Has to exist before Open, since the error is logged while the level starts.
    tf::LogCapture log;
    Open(3, 3, SceneText(Creatures("BoatAI", 1), 3, R"({"type": "Level4Handler", "enemyBoat": "@c0"})"));
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "Level4Handler on \"l3\": HudElement is not set"), 1);
    EXPECT_TRUE(Tally().ObjectiveExists);
    EXPECT_TRUE(Active("shark")) << "play starts all the same";
}

class Tutorial : public Scripts {
public:
    void SetUp() override {
        // Comes first because it registers Level1Handler, which the scene opened below contains.
        Scripts::SetUp();
        std::string objects;
        // The panels start inactive, so a panel that Shown finds has been activated by the script.
        for (int i = 0; i < 6; ++i) objects += R"(, {"id": "p)" + std::to_string(i) + R"(", "active": false})";
        for (const char* b : {"okBtn", "touchCtrlsBtn", "horizontalPadBtn", "letsDoItBtn", "verticalPadBtn", "tutorCompleted"})
            objects += R"(, {"id": ")" + std::string(b) + R"(", "components": [{"type": "Button"}]})";
        Open(0, 0,
             SceneText(objects, 0,
                       R"({"type": "Level1Handler", "TutorPanels": ["@p0", "@p1", "@p2", "@p3", "@p4", "@p5"],
                           "okBtn": "@okBtn", "touchCtrlsBtn": "@touchCtrlsBtn", "horizontalPadBtn": "@horizontalPadBtn",
                           "letsDoItBtn": "@letsDoItBtn", "verticalPadBtn": "@verticalPadBtn",
                           "tutorCompleted": "@tutorCompleted"})"));
    }
    void Press(const std::string& button) { Find<tf::Button>(button)->Click(); }
    /// The panel shown, -1 for none; fails on more than one.
    int Shown() {
        int shown = -1;
        for (int i = 0; i < 6; ++i)
            if (Active("p" + std::to_string(i))) {
                // A second active panel finds shown already set and fails here, so the result can
                // be read as the only one.
                EXPECT_EQ(shown, -1) << "two panels shown";
                shown = i;
            }
        return shown;
    }
    Level1Handler& Script() { return *Find<Level1Handler>("l0"); }
};

TEST_F(Tutorial, WalksThroughItsPanelsWithTimedPractice) {
    EXPECT_EQ(Shown(), 0) << "the first panel when play starts";
    EXPECT_EQ(tf::Time::TimeScale(), 0);
    EXPECT_TRUE(Active("shark")) << "shown, but the clock stands still";
    EXPECT_FALSE(Tally().ObjectiveExists) << "the tutorial sets no kill objective";

    Press("okBtn");
    EXPECT_EQ(Shown(), 1);
    Press("touchCtrlsBtn");
    EXPECT_EQ(Shown(), 2);

    struct Practice {
        const char* button;
        int seconds, nextPanel;
    };
    for (const Practice p : {Practice{"horizontalPadBtn", 7, 3}, Practice{"verticalPadBtn", 10, 5}}) {
        Press(p.button);
        EXPECT_EQ(Shown(), -1) << p.button;
        EXPECT_EQ(tf::Time::TimeScale(), 1) << p.button;
        // At 50 frames a second, 7 s of practice is 350 frames: after 348 no panel may be up, and
        // 3 more, 351 in all, must bring up the next and stop the clock. For 10 s the counts are
        // 498 and 501.
        Frames(p.seconds * 50 - 2);
        EXPECT_EQ(Shown(), -1) << p.button << ": still practising";
        Frames(3);
        EXPECT_EQ(Shown(), p.nextPanel) << p.button;
        EXPECT_EQ(tf::Time::TimeScale(), 0) << p.button << ": paused again";
        // Panel 3 leads to panel 4 by a button and not by a timer, so the clock stays stopped
        // until the second practice begins.
        if (p.nextPanel == 3) {
            Press("letsDoItBtn");
            EXPECT_EQ(Shown(), 4);
            EXPECT_EQ(tf::Time::TimeScale(), 0);
        }
    }
    Press("tutorCompleted");
    EXPECT_EQ(Shown(), -1);
    EXPECT_TRUE(Active("complete")) << "completed with the tutorial's delay of 0";
    EXPECT_EQ(GameData::Instance().CurrentMode().LevelsUnlocked, 1);
    // Called once more after the tutorial has ended, to show that stepping past the sixth panel is
    // harmless to the display.
    Script().ActivatePanel();
    EXPECT_EQ(Shown(), -1) << "past the last panel every panel is hidden";
}

TEST_F(Tutorial, APracticeTimerStandsStillWhileTheGameIsPaused) {
    Press("okBtn");
    Press("touchCtrlsBtn");
    Press("horizontalPadBtn");
    Frames(100);
    TheScreens().PauseBtn();
    Frames(1000);
    EXPECT_EQ(Shown(), -1);
    TheScreens().ResumeBtn();
    // 100 frames before the pause and 252 after make 352, just over the 350 that 7 s take. The
    // 1000 paused frames would have been 20 s, so a timer that kept running would have shown panel
    // 3 long before.
    Frames(252);
    EXPECT_EQ(Shown(), 3);
}

}  // namespace
}  // namespace tftest
