// The kill tally: how it is built, what it counts and when the objective answers yes.

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/SharkStats.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

// Puts a lone SharkStats on an object and feeds it kills directly, without a level or creatures. A
// kill is first recorded with KilledASpecie and then CheckKillingIsDone writes the answer into the
// bool passed by reference. The tally is indexed by the Species value, which the tests rely on
// when they read counts by position.
class Tally : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        stats = tf::CreateObject("tally").AddComponent<SharkStats>();
        Frames(1);
    }
    SharkStats* stats = nullptr;
};

TEST_F(Tally, StartsWithEveryKindAtZeroInValueOrder) {
    ASSERT_EQ(stats->speciesData.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stats->speciesData[static_cast<size_t>(i)].SpeciesType, static_cast<Species>(i));
        EXPECT_EQ(stats->speciesData[static_cast<size_t>(i)].KillCount, 0);
    }
    EXPECT_FALSE(stats->ObjectiveExists);
}

TEST_F(Tally, AnswersAfterEachKill) {
    struct Kill {
        Species kind;
        bool done;
    };
    struct Case {
        const char* what;
        bool objectiveSet;
        SpeciesData objective;
        std::vector<Kill> kills;
    };
    // In the first case fish count 1, 2, 3 and the answer turns to yes at the third, with other
    // kinds not counting; a fourth fish keeps it at yes. With a required count of 0 even the fish
    // kill answers yes, as the boat tally of 0 already meets it.
    const Case cases[] = {
        {"three fish",
         true,
         {Species::Fish, 3},
         {{Species::Fish, false},
          {Species::Human, false},
          {Species::Fish, false},
          {Species::MainBoss, false},
          {Species::Fish, true},
          {Species::Fish, true}}},
        {"no objective (the tutorial)", false, {}, {{Species::Fish, false}, {Species::Fish, false}, {Species::Human, false}}},
        {"a count of 0 is met by the first kill of its kind",
         true,
         {Species::BoatWithEnemy, 0},
         {{Species::Fish, true}, {Species::BoatWithEnemy, true}}},
        {"one boss", true, {Species::MainBoss, 1}, {{Species::Turtle, false}, {Species::MainBoss, true}}},
    };
    for (const Case& c : cases) {
        // Counts must start again for each case: the boss killed in the first case would otherwise
        // make the turtle kill in the last one answer yes.
        stats->BuildTally();
        // Cleared by hand so that the case without an objective does not inherit the one before
        // it.
        stats->ObjectiveExists = false;
        if (c.objectiveSet) stats->Initiate(c.objective);
        int n = 0;
        for (const Kill& k : c.kills) {
            stats->KilledASpecie(k.kind);
            // Starts as the opposite of the expected answer, so a check that never writes to it
            // fails.
            bool done = !k.done;
            stats->CheckKillingIsDone(done);
            EXPECT_EQ(done, k.done) << c.what << ", kill " << ++n;
        }
    }
}

TEST_F(Tally, CountsEachKindUnderItsOwnEntry) {
    for (Species s : {Species::Fish, Species::Human, Species::Fish, Species::Turtle}) stats->KilledASpecie(s);
    // In value order: two fish, one human, one turtle, and none of the last two kinds.
    const std::vector<int> counts{2, 1, 1, 0, 0};
    for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(stats->speciesData[i].KillCount, counts[i]) << i;
}

TEST_F(Tally, AKindWithoutAnEntryIsIgnored) {
    stats->speciesData.resize(1);  // only Fish
    stats->Initiate({Species::Human, 1});
    stats->KilledASpecie(Species::Human);
    // Starts true so that the false below has to be written by the check.
    bool done = true;
    stats->CheckKillingIsDone(done);
    EXPECT_FALSE(done);
    EXPECT_EQ(stats->speciesData[0].KillCount, 0);
}

}  // namespace
}  // namespace tftest
