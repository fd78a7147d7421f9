// State a kind keeps for one run: one per run, alive until every object has gone, fresh in the
// next run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"

namespace tftest {
namespace {

std::vector<std::string> g_Events;

struct Registry : tf::RunState {
    std::vector<int> entries;
    ~Registry() override { g_Events.push_back("state gone with " + std::to_string(entries.size()) + " entries"); }
};

// Registers itself while enabled, as the runtime's component registries do.
class Registered : public tf::Component {
    TF_COMPONENT(Registered)
protected:
    void OnEnable() override { tf::PerRun<Registry>().entries.push_back(1); }
    void OnDisable() override {
        tf::PerRun<Registry>().entries.pop_back();
        g_Events.push_back("disabled");
    }
};

TEST(RunState, OnePerRunOutlivingEveryObject) {
    g_Events.clear();
    Registry* first = nullptr;
    {
        tf::Runtime runtime;
        tf::CreateObject("a").AddComponent<Registered>();
        tf::CreateObject("b").AddComponent<Registered>();
        first = &runtime.State<Registry>();
        EXPECT_EQ(&tf::PerRun<Registry>(), first);
        EXPECT_EQ(first->entries.size(), 2u);
    }
    EXPECT_EQ(g_Events, (std::vector<std::string>{"disabled", "disabled", "state gone with 0 entries"}));

    tf::Runtime next;
    EXPECT_TRUE(tf::PerRun<Registry>().entries.empty()) << "a new run starts afresh";
}

TEST(RunState, WithoutARuntimeOneProcessWideStateServes) {
    ASSERT_FALSE(tf::Runtime::Exists());
    tf::PerRun<Registry>().entries.push_back(7);
    EXPECT_EQ(tf::PerRun<Registry>().entries.size(), 1u);
    tf::PerRun<Registry>().entries.clear();
}

// The screen is the run's: each run starts at the size its options give, whatever the run before
// it was resized to, and without a run there is none.
TEST(RunState, EachRunStartsOnTheScreenItsOptionsGive) {
    EXPECT_EQ(tf::Screen::Width(), 0);
    tf::Screen::SetSize(640, 480);  // no run: nothing to set
    {
        tf::RuntimeOptions options;
        options.screen = {412, 915};
        tf::Runtime runtime(options);
        EXPECT_EQ(tf::Screen::Width(), 412);
        EXPECT_EQ(tf::Screen::Height(), 915);
        tf::Screen::SetSize(915, 412);
        tf::Screen::SetSize(0, 300);  // refused whole
        EXPECT_EQ(tf::Screen::Width(), 915);
        EXPECT_EQ(tf::Screen::Height(), 412);
    }
    EXPECT_EQ(tf::Screen::Height(), 0);
    tf::Runtime next;
    EXPECT_EQ(tf::Screen::Width(), tf::ScreenState{}.width) << "the last run's resize is not the next run's start";
    EXPECT_EQ(tf::Screen::Height(), tf::ScreenState{}.height);
}

}  // namespace
}  // namespace tftest
