// The desktop schedule: it outlives the process, delivers what is due, keeps what it cannot
// deliver, and keeps what it cannot read.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/notify/DesktopNotifications.h"
#include "platform/prefs/TempDir.h"
#include "support/DeviceNodes.h"

namespace {

using tf::DesktopNotifications;
using tftest::ReadFile;
using tftest::TempDir;
using tftest::WriteFile;
using namespace std::chrono_literals;

// The tests inject this as the current time, so due times can be checked as exact sums.
constexpr std::int64_t kStart = 1798156800;  // 2026-12-25T00:00:00Z

// Fills in fixed icons and a text derived from the title, so a test can tell from a listing that
// each field was stored in its place.
tf::LocalNotification Reminder(const std::string& title, std::chrono::seconds delay) {
    return {title, "text of " + title, delay, "icon_0", "icon_1", ""};
}

// Runs `body` in a child process, which never returns into the test runner.
template <class Body>
int InChild(Body body) {
    // The parent gets only an exit code: 0 when the body ran through, 1 when it threw, -1 when the
    // child died otherwise. A failed EXPECT inside the body would be recorded in the child's copy
    // of the test state and lost, so bodies must report trouble by throwing.
    const pid_t pid = fork();
    if (pid == 0) {
        tf::Log::SetEnabled(false);
        int code = 1;
        try {
            body();
            code = 0;
        } catch (...) {
        }
        // Ends the child without running exit handlers or static destructors, which belong to the
        // parent's test run.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Records what it is asked to show, or refuses with a reason while available is false, so both
// outcomes of a delivery can be played through.
class ShowLog : public tf::NotificationService {
public:
    bool Show(const tf::ScheduledReminder& r, std::string& why) override {
        if (!available) {
            why = "nobody home";
            return false;
        }
        shown.push_back(r.title);
        return true;
    }
    bool available = true;
    std::vector<std::string> shown;
};

// Keeps the order of the listing, which the tests rely on to check sorting.
std::vector<std::string> Titles(const DesktopNotifications::Listing& l) {
    std::vector<std::string> titles;
    for (const auto& r : l.reminders) titles.push_back(r.title);
    return titles;
}

TEST(DesktopSchedule, PersistsAcrossProcessesAndIsWithdrawnByTheNextStart) {
    TempDir dir;
    const auto data = dir.Path() / "data";  // made when first needed
    EXPECT_EQ(InChild([&] {
                  DesktopNotifications s(data, [] { return kStart; });
                  s.Initialize(true);
                  // Sent before the nearer one on purpose, so that the listing has to sort by due
                  // time and not by order of sending.
                  s.Send(Reminder("week", std::chrono::days(7)));
                  s.Send(Reminder("day", std::chrono::days(1)));
              }),
              0);
    // Lives in the parent process, so whatever it lists must have come from the file. It is used
    // again after the second child, and then has to see the new contents.
    DesktopNotifications reader(data, [] { return kStart + 60; });
    const auto listing = reader.Pending();
    ASSERT_EQ(Titles(listing), (std::vector<std::string>{"day", "week"})) << "soonest first";
    EXPECT_EQ(listing.reminders[0].due, kStart + 86400);
    EXPECT_EQ(listing.reminders[0].text, "text of day");
    EXPECT_EQ(listing.reminders[0].smallIcon, "icon_0");
    EXPECT_EQ(listing.reminders[0].largeIcon, "icon_1");
    // Seven days after 25 December: the time is stored as readable UTC text, here across the turn
    // of the year.
    EXPECT_NE(ReadFile(data / DesktopNotifications::FileName).find("\"due\": \"2027-01-01T00:00:00Z\""), std::string::npos);

    EXPECT_EQ(InChild([&] {
                  DesktopNotifications s(data, [] { return kStart + 3600; });
                  // Starting again withdraws both reminders of the first child, so only the one
                  // sent next is left.
                  s.Initialize(true);
                  s.Send(Reminder("again", 30min));
              }),
              0);
    const auto renewed = reader.Pending();
    ASSERT_EQ(Titles(renewed), (std::vector<std::string>{"again"}));
    EXPECT_EQ(renewed.reminders[0].due, kStart + 3600 + 1800);
    // The withdrawn reminders had ids 1 and 2, so the counter itself must be stored and not
    // derived from the entries still present.
    EXPECT_EQ(renewed.reminders[0].id, 3) << "ids are never reused";
}

TEST(DesktopSchedule, DeliversWhatIsDueAndKeepsTheRest) {
    TempDir dir;
    std::int64_t now = kStart;
    // Captures now by reference, so the test moves the schedule's clock by assigning to the
    // variable.
    DesktopNotifications s(dir.Path(), [&] { return now; });
    s.Send(Reminder("soon", 30min));
    s.Send(Reminder("later", 3h));
    s.Send(Reminder("tomorrow", std::chrono::days(1)));

    ShowLog service;
    service.available = false;
    // Four hours on, the reminders for 30 minutes and 3 hours are due and the one for a day is
    // not: two still due, one waiting.
    now = kStart + 4 * 3600;
    auto d = s.DeliverDue(service);
    EXPECT_EQ(d.delivered, 0);
    EXPECT_EQ(d.stillDue, 2);
    EXPECT_EQ(d.waiting, 1);
    EXPECT_EQ(d.serviceProblem, "nobody home");
    EXPECT_EQ(s.Pending().reminders.size(), 3u) << "without a service nothing is lost";

    service.available = true;
    d = s.DeliverDue(service);
    // The failed attempt left both due reminders in place, and now they come out in order of their
    // due time.
    EXPECT_EQ(service.shown, (std::vector<std::string>{"soon", "later"}));
    EXPECT_EQ(d.delivered, 2);
    EXPECT_EQ(Titles(s.Pending()), (std::vector<std::string>{"tomorrow"}));
    EXPECT_EQ(s.DeliverDue(service).delivered, 0) << "a reminder is shown once";
}

TEST(DesktopSchedule, WithNoSessionBusDueRemindersStayPending) {
    TempDir dir;
    DesktopNotifications s(dir.Path(), [] { return kStart; });
    // A delay of zero is allowed and makes the reminder due at once.
    s.Send(Reminder("now", 0s));
    const std::string socket = "unix:path=" + (dir.Path() / "no-bus").string();
    // The second address names a socket that does not exist, so connecting must fail and be
    // reported as a service problem, with the reminder kept.
    for (const char* address : {"", socket.c_str()}) {
        SCOPED_TRACE(address);
        setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
        setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);  // holds no "bus" either
        auto service = tf::MakeFreedesktopService(dir.Path());
        const auto d = s.DeliverDue(*service);
        EXPECT_EQ(d.stillDue, 1);
        EXPECT_FALSE(d.serviceProblem.empty());
        EXPECT_EQ(s.Pending().reminders.size(), 1u);
    }
    // The environment belongs to the whole process, so the address must not leak into later tests.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(DesktopSchedule, BadEntriesAreReportedAndKeptAndTheGoodOnesWork) {
    TempDir dir;
    const auto file = dir.Path() / DesktopNotifications::FileName;
    // One good entry among eight bad ones, each with a different fault. nextId is 2 although the
    // entries use ids up to 11, so a new reminder must get 11 + 1 = 12 and not the 2 that the file
    // suggests.
    WriteFile(file, R"({"version": 1, "nextId": 2, "reminders": [
        {"id": 1, "due": "2026-12-25T06:00:00Z", "title": "good", "text": "kept"},
        {"id": 7, "due": "2026-02-30T06:00:00Z", "title": "no such day", "text": ""},
        {"id": 8, "due": "2026-12-25T06:00:00Z", "title": 5, "text": ""},
        {"id": 9, "due": "2026-12-25T06:00:00Z", "title": "sneaky", "text": "", "largeIcon": "../../secret"},
        {"id": 1, "due": "2026-12-25T06:00:00Z", "title": "twin", "text": ""},
        {"id": 10, "due": "tomorrow", "title": "vague", "text": ""},
        {"due": "2026-12-25T06:00:00Z", "title": "no id", "text": ""},
        {"id": 11, "due": "2026-12-25T06:00:00Z", "title": "extra", "text": "", "colour": "red"},
        "not an entry"]})");
    // The clock stands a day past the start, which makes the entries for six o'clock on the 25th
    // due.
    DesktopNotifications s(dir.Path(), [] { return kStart + 86400; });
    const auto listing = s.Pending();
    EXPECT_EQ(Titles(listing), (std::vector<std::string>{"good"}));
    const char* expected[] = {"reminders[1].due: \"2026-02-30T06:00:00Z\"", "reminders[2].title: must be a string",
                              "reminders[3].largeIcon", "reminders[4].id: 1 is used by an earlier entry",
                              "reminders[5].due", "reminders[6].id", "reminders[7].colour: unknown member",
                              "reminders[8]: must be an object"};
    ASSERT_EQ(listing.problems.size(), std::size(expected));
    // Problems come in file order and name the entry by its index from 0 and, where one is at
    // fault, the member.
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NE(listing.problems[i].find(expected[i]), std::string::npos) << listing.problems[i];
        EXPECT_NE(listing.problems[i].find(file.string()), std::string::npos) << "names the file";
    }

    // New reminders get ids past every id in the file; the bad entries survive the rewrite and
    // withdrawal, and are never delivered.
    EXPECT_EQ(s.Send(Reminder("new", 0s)), 12);
    ShowLog service;
    EXPECT_EQ(s.DeliverDue(service).delivered, 2);
    // The good entry was due at six the day before and the new one just now, so it goes first.
    EXPECT_EQ(service.shown, (std::vector<std::string>{"good", "new"}));
    s.Initialize(true);
    const std::string after = ReadFile(file);
    for (const char* kept : {"no such day", "sneaky", "vague", "no id", "\"colour\": \"red\"", "not an entry"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
    // The twin of the delivered reminder became a reminder of its own, and was withdrawn.
    EXPECT_EQ(after.find("twin"), std::string::npos);
    // Delivering "good" freed id 1, so its twin no longer clashes and turns into a valid entry.
    // Initialize then withdraws it, which leaves seven of the eight problems.
    EXPECT_EQ(s.Pending().problems.size(), std::size(expected) - 1);
}

TEST(DesktopSchedule, AnUnreadableFileIsReportedAndLeftAsItIs) {
    // Broken JSON, wrong types, an unknown version or member, numbers out of range and excessive
    // nesting must each refuse the whole file. The explicit length of 19 keeps the zero byte and
    // the brace behind it in the string; without it the text would end at the zero byte and be a
    // valid schedule.
    const std::string files[] = {"{\"reminders\": [", "[]", R"({"reminders": {}})", R"({"version": 2, "reminders": []})",
                                 R"({"nextId": -1, "reminders": []})", R"({"reminders": [], "extra": 1})",
                                 R"({"nextId": 1e400, "reminders": []})", std::string("{\"reminders\": []}\0{", 19),
                                 // nested far past any real schedule, inside one entry
                                 R"({"reminders": [{"id": 1, "data": )" + std::string(200000, '[') + std::string(200000, ']') + "}]}"};
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        TempDir dir;
        const auto file = dir.Path() / DesktopNotifications::FileName;
        WriteFile(file, text);
        DesktopNotifications s(dir.Path());
        EXPECT_THROW(s.Pending(), tf::NotificationError);
        tf::LogCapture log;
        EXPECT_THROW(s.Initialize(true), tf::NotificationError);
        EXPECT_THROW(s.Send(Reminder("x", 1h)), tf::NotificationError);
        // Initialize and Send log one error each. The failure of Pending came before the capture
        // began and is not counted.
        EXPECT_EQ(log.Count(tf::LogLevel::Error, "notify: " + file.string()), 2);
        // Refused operations must not rewrite the file, or a schedule that someone could still
        // repair would be lost.
        EXPECT_EQ(ReadFile(file), text);
    }
}

TEST(DesktopSchedule, AnEndlessFileIsReadOnlyUpToASchedulesSize) {
    TempDir dir;
    TF_DEVICE_OR_SKIP(zero, dir.Path(), "zero", tftest::Device::Zero);
    std::filesystem::create_symlink(zero, dir.Path() / DesktopNotifications::FileName);
    DesktopNotifications s(dir.Path());
    // Written out instead of using EXPECT_THROW because the message matters: it has to name the
    // size limit, not some parse error.
    try {
        s.Pending();
        ADD_FAILURE() << "read an endless device as a schedule";
    } catch (const tf::NotificationError& e) {
        EXPECT_NE(std::string(e.what()).find("is larger than 4 MiB"), std::string::npos) << e.what();
    }
    // The refusal must leave the link in place and not put a new file where it was.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / DesktopNotifications::FileName));
}

// The last id there is does not end the schedule: the next reminder takes the lowest free id,
// and the file stays readable.
TEST(DesktopSchedule, IdsNeverOverflow) {
    TempDir dir;
    const auto file = dir.Path() / DesktopNotifications::FileName;
    // nextId is the largest 32-bit signed value and already taken, so counting on would overflow.
    // Ids 1 and 3 are taken as well, the latter by an entry that cannot be read.
    WriteFile(file, R"({"version": 1, "nextId": 2147483647, "reminders": [
        {"id": 2147483647, "due": "2026-12-26T00:00:00Z", "title": "last", "text": ""},
        {"id": 1, "due": "2026-12-26T00:00:00Z", "title": "first", "text": ""},
        {"id": 3, "due": "2026-12-26T00:00:00Z", "title": 3, "text": "unreadable, but its id is taken"}]})");
    DesktopNotifications s(dir.Path(), [] { return kStart; });
    EXPECT_EQ(s.Send(Reminder("a", 1h)), 2);
    // Skips 3, which the unreadable entry holds: the free ids are 2, then 4, and the stored
    // counter moves on to 5.
    EXPECT_EQ(s.Send(Reminder("b", 2h)), 4);
    const std::string written = ReadFile(file);
    EXPECT_NE(written.find("\"nextId\": 5"), std::string::npos) << written;

    DesktopNotifications reader(dir.Path(), [] { return kStart; });
    const auto listing = reader.Pending();
    // Sorted by due time; "first" and "last" are due at the same moment and come out by id, 1
    // before 2147483647, although the file has them the other way round.
    EXPECT_EQ(Titles(listing), (std::vector<std::string>{"a", "b", "first", "last"}));
    EXPECT_EQ(listing.problems.size(), 1u);

    // A start withdraws what was pending and schedules anew, from where the ids stood.
    reader.Initialize(true);
    // The withdrawal freed ids 1, 2 and 4, yet the counter goes on from 5 and does not go back to
    // them.
    EXPECT_EQ(reader.Send(Reminder("c", 1h)), 5);
}

TEST(DesktopSchedule, ALookNeedsNoWriteAccess) {
    TempDir dir;
    {
        DesktopNotifications s(dir.Path(), [] { return kStart; });
        s.Send(Reminder("pending", 1h));
    }
    // Removed after the setup, so that finding it again would show that reading took the lock.
    std::filesystem::remove(dir.Path() / DesktopNotifications::LockName);
    DesktopNotifications s(dir.Path(), [] { return kStart; });
    EXPECT_EQ(Titles(s.Pending()), (std::vector<std::string>{"pending"}));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / DesktopNotifications::LockName)) << "no lock taken to read";
    if (::geteuid() != 0) {  // the superuser writes anywhere, so only others can see a read-only folder refuse
        // Read and search permission let the file be opened, but nothing can be created in the
        // folder, neither a lock nor a temporary file.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(Titles(s.Pending()), (std::vector<std::string>{"pending"}));
        // Write permission is given back so that the folder's contents can be deleted afterwards.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    }
}

TEST(DesktopSchedule, RefusesWhatItCannotHold) {
    DesktopNotifications s({}, [] { return kStart; });  // in memory
    // A delay below zero, one a second past the longest allowed, and an icon name that is really a
    // path.
    for (const auto& bad : {Reminder("negative", -1s), Reminder("far", tf::NotificationScheduler::MaxDelay + 1s),
                            tf::LocalNotification{"icon", "", 1s, "../icon", "icon_1", ""}})
        EXPECT_THROW(s.Send(bad), tf::NotificationError) << bad.title;
    // Gets id 1, so the three refused reminders used up no ids and left nothing behind.
    EXPECT_EQ(s.Send(Reminder("fine", 1s)), 1);
    EXPECT_EQ(s.Pending().reminders.size(), 1u);
}

TEST(DesktopSchedule, TimesReadBackOnlyInTheirOwnForm) {
    EXPECT_EQ(DesktopNotifications::FormatTime(kStart), "2026-12-25T00:00:00Z");
    EXPECT_EQ(DesktopNotifications::ParseTime("2026-12-25T00:00:00Z"), kStart);
    // The last second of a leap day. The same day in 2027, in the list below, does not exist and
    // must be refused.
    EXPECT_EQ(DesktopNotifications::ParseTime("2028-02-29T23:59:59Z"), 1835481599);
    // Covers a missing T or Z, an offset in place of Z, dates and hours that do not exist, a sign
    // among the year's digits, and a time before 1970. Nothing is rounded or carried over: hour 24
    // does not become the next day.
    for (const char* bad : {"2026-12-25 00:00:00Z", "2026-12-25T00:00:00", "2026-12-25T00:00:00+01", "2027-02-29T00:00:00Z",
                            "2026-12-25T24:00:00Z", "2026-13-01T00:00:00Z", "+026-12-25T00:00:00Z", "1969-12-31T23:59:59Z", ""})
        EXPECT_FALSE(DesktopNotifications::ParseTime(bad)) << bad;
}

}  // namespace
