// Return reminders over the recording scheduler: what is withdrawn and sent at each start.

#include <gtest/gtest.h>

#include <set>

#include "notifications/ReportNotifications.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/notify/NotificationRecorder.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

// Two headings against three delays, so a heading has to be used more than once. Units left out of
// a delay count as 0, which the first test checks in the recorded text.
constexpr const char* kScene = R"({"objects": [{"id": "reminders", "name": "Reminders", "components": [
    {"type": "ReportNotifications",
     "GameHeadings": [{"Title": "Hungry?", "Discription": "The reef is full of fish"},
                      {"Title": "Come back", "Discription": "A boat is in your waters"}],
     "NotificationsTime": [{"Days": 1}, {"Days": 3}, {"Days": 7, "Hours": 2, "Minutes": 30}]}]}]})";

// Puts a recording scheduler in place of the real one and compares the text of the calls it
// received. The component does its work in its first frame, so a test prepares the scheduler and
// the component's fields before calling Frames.
class ReturnReminders : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // LoadScene finds components by type name, so the type has to be registered before a scene
        // is loaded.
        tf::ComponentRegistry::Instance().Register<ReportNotifications>();
        // A fixed seed makes the heading draws the same in each run.
        tf::Random::Seed(7);
        tf::NotificationScheduler::SetCurrent(recorder);
    }
    void TearDown() override {
        tf::NotificationScheduler::SetCurrent(nullptr);
        RuntimeFixture::TearDown();
    }
    ReportNotifications& Make(std::vector<HeadingData> headings, std::vector<TimeToFire> times) {
        auto* r = tf::CreateObject("reminders").AddComponent<ReportNotifications>();
        // Filled in before the first frame, when the component reads them.
        r->GameHeadings = std::move(headings);
        r->NotificationsTime = std::move(times);
        return *r;
    }
    // Leaves out the Initialize lines, so index 0 is the first reminder.
    std::vector<std::string> Sends() const {
        std::vector<std::string> sends;
        for (const auto& c : recorder->Calls())
            if (c.starts_with("Send")) sends.push_back(c);
        return sends;
    }
    std::shared_ptr<tf::NotificationRecorder> recorder = std::make_shared<tf::NotificationRecorder>();
};

TEST_F(ReturnReminders, EachStartWithdrawsThePendingAndSchedulesOnePerDelay) {
    LoadScene(kScene);
    Frames(1);
    // A reference to the recorder's growing list, which is why the later checks see new calls
    // without fetching it again.
    const auto& calls = recorder->Calls();
    // One Initialize and three sends.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "Initialize(cancelPending: true)");
    const char* delays[] = {"1d 0h 0m 0s", "3d 0h 0m 0s", "7d 2h 30m 0s"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string& send = calls[static_cast<size_t>(i) + 1];
        // Which heading is drawn is left open, but a title paired with the other heading's text
        // matches neither form.
        const bool first = send.starts_with(R"(Send("Hungry?", "The reef is full of fish", )");
        const bool second = send.starts_with(R"(Send("Come back", "A boat is in your waters", )");
        EXPECT_TRUE(first || second) << send << ": a title goes with its own text";
        EXPECT_TRUE(send.ends_with(std::string(", ") + delays[i] + ", icon_0, icon_1, \"\")")) << send;
    }

    // Later frames schedule nothing more; a new instance (the scene loaded again) starts over.
    Frames(5);
    EXPECT_EQ(calls.size(), 4u);
    LoadScene(kScene);
    Frames(1);
    // The second start adds its own Initialize and three sends, so its block begins at index 4.
    EXPECT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[4], "Initialize(cancelPending: true)");
    ASSERT_EQ(recorder->PendingNotifications().size(), 3u) << "only the second start's reminders";
    // Ids run on across starts: the first three reminders took 1 to 3, and withdrawing them does
    // not free their numbers.
    EXPECT_EQ(recorder->PendingNotifications()[0].id, 4);
}

TEST_F(ReturnReminders, HeadingsAreDrawnForEachReminderOnItsOwn) {
    // Forty draws, so that both headings turn up; a single draw per start would leave just one in
    // the set.
    std::vector<TimeToFire> times(40, TimeToFire{0, 0, 30});
    Make({{"A", "a"}, {"B", "b"}}, times);
    Frames(1);
    std::set<std::string> seen;
    // Eight characters reach exactly to the quote that closes a one-letter title, as in Send("A".
    for (const auto& s : Sends()) seen.insert(s.substr(0, 8));
    EXPECT_EQ(seen, (std::set<std::string>{R"(Send("A")", R"(Send("B")"})) << "both headings turn up, from one start";
    EXPECT_TRUE(Sends()[0].find("0d 0h 30m 0s") != std::string::npos) << "half an hour after the start";
}

TEST_F(ReturnReminders, FailuresEndTheSchedulingQuietly) {
    struct Case {
        const char* name;
        std::vector<HeadingData> headings;
        std::vector<TimeToFire> times;
        int failFrom;  // the Send that fails; 0 for none
        size_t sent;   // reminders left pending
    } cases[] = {
        {"no headings", {}, {{1, 0, 0}, {2, 0, 0}}, 0, 0},
        {"no delays", {{"A", "a"}}, {}, 0, 0},
        {"the second send fails", {{"A", "a"}}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder = std::make_shared<tf::NotificationRecorder>();
        // Sent before the failure is armed and so not counted by it: with failFrom 2 the first new
        // reminder goes through, the second fails and one stays pending.
        recorder->Send({"old", "from an earlier start", std::chrono::hours(1), "icon_0", "icon_1", ""});
        recorder->FailSendsFrom(c.failFrom);
        tf::NotificationScheduler::SetCurrent(recorder);
        ReportNotifications& r = Make(c.headings, c.times);
        tf::LogCapture log;
        Frames(1);
        // Set even when nothing could be sent, so a failed start counts as done.
        EXPECT_TRUE(r.hasReported);
        // Index 0 is the old reminder's own Send.
        EXPECT_EQ(recorder->Calls()[1], "Initialize(cancelPending: true)") << "the old reminders are withdrawn first";
        EXPECT_EQ(recorder->PendingNotifications().size(), c.sent);
        // The message after << is only evaluated when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(log.Records().empty()) << log.Records().front().message;
        // Destroyed at once, so this case's component takes no part in the next case's frame.
        tf::DestroyNow(&r.GetSceneObject());
    }

    recorder = std::make_shared<tf::NotificationRecorder>();
    // The refusal comes at the first call, so the heading and delay that follow must not lead to a
    // Send.
    recorder->FailInitialize(true);
    tf::NotificationScheduler::SetCurrent(recorder);
    Make({{"A", "a"}}, {{1, 0, 0}});
    Frames(1);
    EXPECT_TRUE(Sends().empty()) << "a scheduler that cannot start gets nothing";
}

TEST_F(ReturnReminders, AloneWithItsDefaultsItOnlyWithdraws) {
    tf::CreateObject("bare").AddComponent<ReportNotifications>();
    tf::LogCapture log;
    // Two frames, to show that the withdrawal is not repeated in the second.
    Frames(2);
    EXPECT_EQ(recorder->Calls(), (std::vector<std::string>{"Initialize(cancelPending: true)"}));
    EXPECT_TRUE(log.Records().empty());
}

}  // namespace
}  // namespace tftest
