// The painter's frame built headless: text lines, fills, labels of the previous frame.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Time.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/UiDrawList.h"
#include "UiFixture.h"

namespace tftest {
namespace {

// Builds draw lists without a window and checks the resulting quads and vertices, with y growing
// upwards. The first tests fill a UiDrawList directly with text and quads, clearing it between
// cases so that counts and bounds belong to one call. The last one goes the whole way: a component
// emits a label during the frame, ImmediateGui keeps it, and UiSystem turns it into quads. Text
// checks need the default font loaded.
TEST(UiDrawList, TextWrapsAtSpacesAndBreaksNewlines) {
    ASSERT_TRUE(tf::Font::Default().Loaded()) << "DejaVu Sans is expected at /usr/share/fonts/truetype/dejavu";
    tf::UiDrawList list;
    const float word = list.MeasureText("swim", 20, 1e9f, false).x;
    ASSERT_GT(word, 0);
    struct Case {
        const char* text;
        float width;
        bool wrap;
        // Expected line count. At 2.2 word widths two words and their space fit, so three words
        // take 2 lines; at 1.1 each word gets its own. A word wider than the line is broken
        // inside.
        int lines;
    } cases[] = {{"swim swim swim", 1e6f, true, 1},  {"swim swim swim", word * 2.2f, true, 2}, {"swim swim swim", word * 1.1f, true, 3},
                 {"swim swim swim", word * 1.1f, false, 1}, {"one\ntwo\nthree", 1e6f, false, 3}, {"unbreakableword", word, true, 4}};
    for (const Case& c : cases) {
        list.Clear();
        EXPECT_EQ(list.AddText({0, 0, c.width, 100}, c.text, 20, {1, 1, 1, 1}, tf::TextAnchor::UpperLeft, c.wrap), c.lines)
            << c.text << " in " << c.width;
    }
    // Spaces make no quads; the words stay inside the rectangle's left edge.
    list.Clear();
    list.AddText({10, 0, word * 1.1f, 100}, "swim swim", 20, {1, 1, 1, 1}, tf::TextAnchor::UpperLeft, true);
    // Two lines of four glyphs give 8 quads, so the space where the line wraps adds none.
    EXPECT_EQ(list.QuadCount(), 8);
    for (const auto& v : list.Vertices()) EXPECT_GE(v.x, 9.0f);
}

TEST(UiDrawList, AlignmentPlacesTheLine) {
    tf::UiDrawList list;
    const tf::Rect rect{0, 0, 400, 200};
    // Clears the shared list first, so the box covers this anchor's glyphs alone. The corners
    // start inverted at ±1e9, so the first vertex replaces both.
    const auto bounds = [&](tf::TextAnchor anchor) {
        list.Clear();
        list.AddText(rect, "Play", 24, {1, 1, 1, 1}, anchor, false);
        tf::Vec2 lo(1e9f), hi(-1e9f);
        for (const auto& v : list.Vertices()) {
            lo = glm::min(lo, tf::Vec2(v.x, v.y));
            hi = glm::max(hi, tf::Vec2(v.x, v.y));
        }
        return std::pair{lo, hi};
    };
    const auto [ulLo, ulHi] = bounds(tf::TextAnchor::UpperLeft);
    const auto [mcLo, mcHi] = bounds(tf::TextAnchor::MiddleCenter);
    const auto [lrLo, lrHi] = bounds(tf::TextAnchor::LowerRight);
    EXPECT_LT(ulLo.x, 5);
    // The rectangle is 200 high with y up, so upper text ends near 200 and lower text starts near
    // 0.
    EXPECT_GT(ulHi.y, 180);
    EXPECT_NEAR((mcLo.x + mcHi.x) * 0.5f, 200, 4);
    EXPECT_NEAR((mcLo.y + mcHi.y) * 0.5f, 100, 12);
    EXPECT_GT(lrHi.x, 395);
    EXPECT_LT(lrLo.y, 20);
}

TEST(UiDrawList, FillsAndInvisibleQuads) {
    tf::UiDrawList list;
    tf::QuadStyle style;
    style.fill = tf::FillMethod::Horizontal;
    style.fillAmount = 0.25f;
    list.AddQuad({0, 0, 200, 10}, {1, 0, 0, 1}, style);
    ASSERT_EQ(list.QuadCount(), 1);
    // A quarter of 200 is 50: the fill shortens the quad itself, and lx stops at 0.25 with it.
    EXPECT_FLOAT_EQ(list.Vertices()[1].x, 50);   // bottom right
    EXPECT_FLOAT_EQ(list.Vertices()[1].lx, 0.25f);
    style.fillOrigin = 1;  // from the right
    list.Clear();
    list.AddQuad({0, 0, 200, 10}, {1, 0, 0, 1}, style);
    // Filling from the right keeps the last 50 units, so the left edge moves to 200 - 50 = 150.
    EXPECT_FLOAT_EQ(list.Vertices()[0].x, 150);

    style.fill = tf::FillMethod::Radial;
    style.fillAmount = 0.5f;
    list.Clear();
    list.AddQuad({0, 0, 100, 100}, {1, 0, 0, 1}, style);
    EXPECT_FLOAT_EQ(list.Vertices()[0].radial, 0.5f);  // the sweep is cut per pixel

    list.Clear();
    // Three ways to be invisible: an empty fill, a quad with zero alpha and text with zero alpha.
    // None may leave a quad behind.
    style.fillAmount = 0;
    list.AddQuad({0, 0, 100, 100}, {1, 1, 1, 1}, style);
    list.AddQuad({0, 0, 100, 100}, {1, 1, 1, 0});
    list.AddText({0, 0, 100, 100}, "hidden", 20, {0, 0, 0, 0}, tf::TextAnchor::UpperLeft, false);
    EXPECT_EQ(list.QuadCount(), 0);
}

class UiFrame : public UiFixture {};

class LabelProbe : public tf::Component {
    TF_COMPONENT(LabelProbe)
public:
    bool show = true;

protected:
    void OnGui() override {
        if (show) tf::ImmediateGui::Label({10, 20, 200, 30}, "Score " + std::to_string(tf::Time::FrameCount()), tf::GuiStyle{});
    }
};

TEST_F(UiFrame, LabelsOfTheLastFrameArePaintedTopLeftBased) {
    auto* probe = runtime->CreateObject("gui").AddComponent<LabelProbe>();
    Frames(2);
    ASSERT_EQ(tf::ImmediateGui::Labels().size(), 1u);
    // One label after two frames shows that labels do not pile up: the second frame's text has
    // replaced the first's.
    EXPECT_EQ(tf::ImmediateGui::Labels()[0].text, "Score 2");
    tf::UiDrawList list;
    tf::UiSystem::Ensure().BuildDrawList(list, 800, 600);
    ASSERT_GT(list.QuadCount(), 0);
    for (const auto& v : list.Vertices()) {  // y 20..50 from the top is 550..580 from the bottom
        EXPECT_GE(v.y, 549.0f);
        EXPECT_LE(v.y, 581.0f);
    }
    probe->show = false;
    Frames(2);
    // The list still holds the quads of the earlier build, so a count of 0 also shows that
    // BuildDrawList starts from an empty list.
    tf::UiSystem::Ensure().BuildDrawList(list, 800, 600);
    EXPECT_EQ(list.QuadCount(), 0) << "labels not drawn again disappear";
}

}  // namespace
}  // namespace tftest
