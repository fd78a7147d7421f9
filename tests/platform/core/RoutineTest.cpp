// Stepped routines: every wait, nesting, stopping, time scale 0 and real-time waits.

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

class Host : public tf::Component {
    TF_COMPONENT(Host)
public:
    std::vector<std::string> log;
    // The frame number goes into each entry, so a comparison checks when a routine resumed as well
    // as in what order.
    void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(tf::Time::FrameCount())); }

    // The operation is taken by value: the coroutine keeps its own shared pointer, which holds the
    // operation alive across the waits.
    tf::Routine Waits(std::shared_ptr<tf::AsyncOperation> op) {
        Note("start");
        co_await tf::NextFrame{};
        Note("next");
        co_await tf::EndOfFrame{};
        Note("end");
        co_await tf::WaitSeconds{0.1f};  // five frames of 0.02 s
        Note("seconds");
        co_await tf::WaitFor{op};
        Note("operation");
    }
    // With frames at 0 the loop never waits, so the whole body runs in the step that entered it.
    tf::Routine Child(int frames) {
        Note("child");
        for (int i = 0; i < frames; ++i) co_await tf::NextFrame{};
        Note("child done");
    }
    tf::Routine Parent() {
        Note("parent");
        co_await Child(2);
        Note("parent after");
        co_await Child(0);
        Note("parent after instant");
    }
    // Only the pointer is kept across the waits, so the text must outlive the routine, as a string
    // literal does.
    tf::Routine Forever(const char* name) {
        for (;;) {
            Note(name);
            co_await tf::NextFrame{};
        }
    }
    tf::Routine GameSeconds(float s) {
        co_await tf::WaitSeconds{s};
        Note("game");
    }
    tf::Routine RealSeconds(float s) {
        co_await tf::WaitRealSeconds{s};
        Note("real");
    }
    tf::Routine StopsItself() {
        Note("a");
        co_await tf::NextFrame{};
        StopAllRoutines();
        Note("b");  // the current step finishes, no further one runs
        co_await tf::NextFrame{};
        Note("c");
    }
    tf::Routine Throws() {
        // This wait moves the exception out of StartRoutine and into a later frame.
        co_await tf::NextFrame{};
        throw std::runtime_error("boom");
    }
};

// An operation that the test completes by hand, by setting done.
struct Flag : tf::AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

using Strings = std::vector<std::string>;

class Routines : public RuntimeFixture {
protected:
    Host& MakeHost() { return *tf::CreateObject("host").AddComponent<Host>(); }
};

// The next-frame and end-of-frame waits both end in frame 1. The 0.1 s wait begins there and takes
// five frames, which gives frame 6. The operation is still pending through frame 9 and is marked
// done before frame 10, where the routine picks it up.
TEST_F(Routines, EachWaitResumesWhereItShould) {
    Host& h = MakeHost();
    auto op = std::make_shared<Flag>();
    h.StartRoutine(h.Waits(op));
    EXPECT_EQ(h.log, (Strings{"start@0"})) << "runs at once up to the first wait";
    Frames(1);
    EXPECT_EQ(h.log, (Strings{"start@0", "next@1", "end@1"}));
    Frames(5);
    EXPECT_EQ(h.log.back(), "seconds@6");
    // Frames 7 to 9 pass with the operation pending, so the last entry must not change.
    Frames(3);
    EXPECT_EQ(h.log.back(), "seconds@6");
    op->done = true;
    Frames(1);
    EXPECT_EQ(h.log.back(), "operation@10");
}

// Child(2) starts in frame 0 within its parent's step and ends in frame 2, where the parent goes
// on without losing a frame. Child(0) never waits, so its two entries and the parent's last one
// also carry frame 2.
TEST_F(Routines, NestedRoutinesRunInPlace) {
    Host& h = MakeHost();
    h.StartRoutine(h.Parent());
    Frames(3);
    EXPECT_EQ(h.log, (Strings{"parent@0", "child@0", "child done@2", "parent after@2", "child@2", "child done@2",
                              "parent after instant@2"}));
}

TEST_F(Routines, AwaitingAHandleWaitsForThatRoutine) {
    Host& h = MakeHost();
    tf::RoutineHandle child = h.StartRoutine(h.Child(3));
    // The handle and the host are parameters, not captures. A coroutine copies its parameters into
    // its own frame, while captures stay in the lambda object, a temporary that is gone when this
    // statement ends.
    h.StartRoutine([](tf::RoutineHandle c, Host* host) -> tf::Routine {
        co_await c;
        host->Note("waited");
    }(child, &h));
    Frames(4);
    EXPECT_TRUE(child.Finished());
    // Child(3) ends in frame 3 and the waiting routine resumes in that same frame, not in the
    // fourth.
    EXPECT_EQ(h.log.back(), "waited@3");
}

TEST_F(Routines, StopAllRoutinesDeactivationAndDestructionEndThem) {
    struct Case {
        const char* name;
        std::function<void(Host&)> stop;
    };
    // Each entry ends the routine by another path; the test then expects the same result from all
    // four.
    const std::vector<Case> cases = {
        {"StopAllRoutines", [](Host& h) { h.StopAllRoutines(); }},
        {"deactivation", [](Host& h) { h.GetSceneObject().SetActive(false); }},
        {"a parent's deactivation",
         [](Host& h) {
             auto& parent = tf::CreateObject("parent");
             h.GetTransform().SetParent(&parent.GetTransform());
             parent.SetActive(false);
         }},
        {"destruction", [](Host& h) { tf::Destroy(&h.GetSceneObject()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp and TearDown once per test, so the loop calls them itself to
        // give each case a fresh runtime. The order matters: the old one is torn down first, and
        // the last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        Host& h = MakeHost();
        tf::RoutineHandle r = h.StartRoutine(h.Forever("tick"));
        Frames(2);
        const size_t before = h.log.size();
        // The destruction case removes the host, after which h must not be used. The log is
        // therefore read through this reference, and only if it still tests true.
        tf::Ref<Host> alive(&h);
        c.stop(h);
        Frames(2);
        // The handle can still be asked after the routine has ended, even where its host was
        // destroyed.
        EXPECT_TRUE(r.Finished());
        if (alive) {
            EXPECT_EQ(alive->log.size(), before);
        }
    }
}

// The stop happens in frame 1, so "b" is still logged there. The wait after it is never resumed,
// and "c" is missing although two more frames run.
TEST_F(Routines, ARoutineThatStopsItselfFinishesOnlyItsCurrentStep) {
    Host& h = MakeHost();
    h.StartRoutine(h.StopsItself());
    Frames(3);
    EXPECT_EQ(h.log, (Strings{"a@0", "b@1"}));
}

TEST_F(Routines, InactiveObjectsStartNoRoutines) {
    Host& h = MakeHost();
    h.GetSceneObject().SetActive(false);
    EXPECT_FALSE(h.StartRoutine(h.Child(1)).IsValid());
    // Child logs before its first wait, so an empty log shows that the body was not entered at
    // all.
    EXPECT_TRUE(h.log.empty());
}

// At 0.02 s a frame, 0.05 s is reached in the third frame (0.06 s). The real-time wait ends in
// frame 3 despite the zero scale. The game-time wait gains nothing during the ten held frames and
// needs three more, which gives frame 13.
TEST_F(Routines, TimeScaleZeroHoldsGameTimeButNotRealTime) {
    Host& h = MakeHost();
    h.StartRoutine(h.GameSeconds(0.05f));
    h.StartRoutine(h.RealSeconds(0.05f));
    bool called = false;
    h.CallAfter(0.05f, [&] { called = true; });
    tf::Time::SetTimeScale(0);
    Frames(10);
    EXPECT_EQ(h.log, (Strings{"real@3"}));
    EXPECT_FALSE(called);
    EXPECT_EQ(tf::Time::DeltaTime(), 0.0f);
    tf::Time::SetTimeScale(1);
    Frames(3);
    EXPECT_EQ(h.log, (Strings{"real@3", "game@13"}));
    EXPECT_TRUE(called);
}

// A delay of 0.04 s is two frames, so cancelling after one frame catches both calls. The call
// added afterwards is not affected by the earlier cancel. It runs once in the five frames, so a is
// 10: not 11, and not 20 or more.
TEST_F(Routines, DelayedCallsRunOnceInGameTimeAndCanBeCancelled) {
    Host& h = MakeHost();
    int a = 0, b = 0;
    h.CallAfter(0.04f, [&] { ++a; });
    h.CallAfter(0.04f, [&] { ++b; });
    Frames(1);
    h.CancelCalls();
    h.CallAfter(0.0f, [&] { a += 10; });
    Frames(5);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 0);
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithAnError) {
    Host& h = MakeHost();
    tf::LogCapture log;
    tf::RoutineHandle r = h.StartRoutine(h.Throws());
    // The exception comes in frame 1. The second frame shows that the routine is not resumed and
    // the error is not logged again.
    Frames(2);
    EXPECT_TRUE(r.Finished());
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "boom"), 1);
}

}  // namespace
}  // namespace tftest
