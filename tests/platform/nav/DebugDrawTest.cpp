#include <gtest/gtest.h>

#include "platform/nav/DebugDraw.h"

namespace tftest {
namespace {

TEST(DebugDraw, LinesExpireByGameTime) {
    tf::DebugDraw::Clear();
    tf::DebugDraw::Advance(10);
    tf::DebugDraw::Line({0, 0, 0}, {1, 0, 0}, {0, 1, 0, 1}, 25);  // a 25-second green line
    tf::DebugDraw::Line({0, 0, 0}, {0, 1, 0});                    // this frame only
    ASSERT_EQ(tf::DebugDraw::Lines().size(), 2u);
    EXPECT_DOUBLE_EQ(tf::DebugDraw::Lines()[0].expiresAt, 35);

    tf::DebugDraw::Advance(10);  // a paused game: time stands, nothing expires
    EXPECT_EQ(tf::DebugDraw::Lines().size(), 2u);
    tf::DebugDraw::Advance(10.02);
    ASSERT_EQ(tf::DebugDraw::Lines().size(), 1u);
    EXPECT_EQ(tf::DebugDraw::Lines()[0].color, (tf::Color{0, 1, 0, 1}));
    tf::DebugDraw::Advance(35);
    EXPECT_EQ(tf::DebugDraw::Lines().size(), 1u) << "still shown at its last instant";
    tf::DebugDraw::Advance(35.01);
    EXPECT_TRUE(tf::DebugDraw::Lines().empty());

    tf::DebugDraw::Line({0, 0, 0}, {1, 1, 1}, {}, -3);  // a negative span is one frame
    tf::DebugDraw::Advance(36);
    EXPECT_TRUE(tf::DebugDraw::Lines().empty());
}

}  // namespace
}  // namespace tftest
