/*
 * Runs the reminders command in-process against a temporary data folder and checks its exit code,
 * its two output streams and what reaches the notification service. The fixture first schedules
 * two reminders in that folder, so the command under test reads its schedule from disk, not from
 * shared objects. Time is passed in as a lambda, which makes the due and waiting states exact.
 * Exit code 0 covers success and a missing service, 1 an unusable schedule, and 2 wrong usage.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/RemindersCommand.h"
#include "platform/prefs/TempDir.h"

namespace {

using tf::DesktopNotifications;
using namespace std::chrono_literals;

constexpr std::int64_t kStart = 1798156800;  // 2026-12-25T00:00:00Z

struct CommandRun {
    int code;
    std::string out, err;
};

// Stands in for the desktop service: it records a title only when it reports success, so titles
// holds what was delivered, in delivery order.
class Shown : public tf::NotificationService {
public:
    bool Show(const tf::ScheduledReminder& r, std::string& why) override {
        if (!available) why = "no notification service";
        if (available) titles.push_back(r.title);
        return available;
    }
    bool available = true;
    std::vector<std::string> titles;
};

class RemindersCommandTest : public ::testing::Test {
protected:
    // Schedules through the real class with its clock fixed at kStart. Hungry? falls due one day
    // later and Now immediately; they get ids 1 and 2 in that order, which the list output relies
    // on.
    void SetUp() override {
        DesktopNotifications s(dir.Path(), [] { return kStart; });
        s.Send({"Hungry?", "The reef is \"full\"", std::chrono::days(1), "icon_0", "icon_1", ""});
        s.Send({"Now", "at once", 0s, "icon_0", "icon_1", ""});
    }
    // The default clock stands 60 seconds after kStart, so one reminder is already due and the
    // other is still waiting.
    CommandRun Run(std::vector<std::string> args, std::int64_t now = kStart + 60) {
        std::ostringstream out, err;
        const int code = RemindersCommand(args, out, err, &service, [now] { return now; });
        return {code, out.str(), err.str()};
    }
    std::string Dir() const { return dir.Path().string(); }
    tftest::TempDir dir;
    Shown service;
};

TEST_F(RemindersCommandTest, ListShowsThePendingSoonestFirst) {
    const CommandRun r = Run({"list", "--data-dir", Dir()});
    EXPECT_EQ(r.code, 0) << r.err;
    // Due time decides the order, not the id, so 2 comes before 1. The remaining time is 86400 -
    // 60 = 86340 seconds, printed as 0d 23h 59m.
    EXPECT_EQ(r.out,
              "2  2026-12-25T00:00:00Z (due)  \"Now\"  \"at once\"  [icon_0, icon_1]\n"
              "1  2026-12-26T00:00:00Z (in 0d 23h 59m)  \"Hungry?\"  \"The reef is \\\"full\\\"\"  [icon_0, icon_1]\n");
    tftest::TempDir empty;
    const CommandRun none = Run({"list", "--data-dir", (empty.Path() / "nothing").string()});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "no reminders pending\n");
    EXPECT_FALSE(std::filesystem::exists(empty.Path() / "nothing")) << "a look creates nothing";
}

TEST_F(RemindersCommandTest, DeliverShowsTheDueOnesAndKeepsThemWithoutAService) {
    service.available = false;
    CommandRun r = Run({"deliver", "--data-dir", Dir()});
    EXPECT_EQ(r.code, 0) << "a missing service is no failure of the timer";
    EXPECT_EQ(r.out, "delivered 0, due and still pending 1, waiting 1\n");
    EXPECT_EQ(r.err, "reminders: no notification service; 1 due reminder stays pending\n");

    service.available = true;
    // Two days on, both reminders are due. Now was kept by the failed attempt above, so it is
    // delivered here together with Hungry?, earliest due time first.
    r = Run({"deliver", "--data-dir", Dir()}, kStart + 2 * 86400);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(service.titles, (std::vector<std::string>{"Now", "Hungry?"}));
    EXPECT_EQ(Run({"list", "--data-dir", Dir()}).out, "no reminders pending\n");
}

TEST_F(RemindersCommandTest, BadScheduleAndBadUsage) {
    // Replaces the schedule written by SetUp with one good entry and one that lacks its due time.
    // The error has to name the broken entry by its zero-based index.
    tftest::WriteFile(dir.Path() / DesktopNotifications::FileName,
                      R"({"reminders": [{"id": 1, "due": "2026-12-25T00:00:00Z", "title": "ok", "text": ""}, {"id": 2}]})");
    CommandRun r = Run({"list", "--data-dir", Dir()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("\"ok\""), std::string::npos) << "the good entry is still listed";
    EXPECT_NE(r.err.find("reminders[1].due"), std::string::npos) << r.err;

    tftest::WriteFile(dir.Path() / DesktopNotifications::FileName, "not json");
    r = Run({"deliver", "--data-dir", Dir()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("not valid JSON"), std::string::npos) << r.err;

    // Nesting deep enough to exhaust the stack of a recursive parser is refused like any bad file.
    const std::string deep = R"({"reminders": [{"id": 1, "data": )" + std::string(200000, '[') + std::string(200000, ']') + "}]}";
    tftest::WriteFile(dir.Path() / DesktopNotifications::FileName, deep);
    for (const char* verb : {"list", "deliver"}) {
        r = Run({verb, "--data-dir", Dir()});
        EXPECT_EQ(r.code, 1) << verb;
        EXPECT_NE(r.err.find("deeper than"), std::string::npos) << r.err;
    }

    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"send"}, {"list", "extra"}, {"list", "--data-dir"}, {"list", "--force"}}) {
        r = Run(args);
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.err.find("usage: tidefang reminders"), std::string::npos) << r.err;
    }
}

}  // namespace
