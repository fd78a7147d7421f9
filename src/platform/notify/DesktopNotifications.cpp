#include "platform/notify/DesktopNotifications.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace tf {

using Json = nlohmann::json;

struct DesktopNotifications::Document {
    struct Entry {
        std::optional<ScheduledReminder> reminder;  // empty for an entry that cannot be read
        Json raw;                                   // such an entry, written back as it was
        std::string problem;
    };
    std::vector<Entry> entries;
    int nextId = 1;       // where the search for a free id starts
    std::set<int> usedIds;  // by every entry, unreadable ones with an id included
};

namespace {

// Must be called before any cleanup that may overwrite errno.
std::string Errno() { return std::strerror(errno); }

// An advisory lock on reminders.lock for one read-modify-write; a no-op without a folder.
class FileLock {
public:
    // Locks a file of its own rather than reminders.json: Write replaces that one by a rename, and
    // a lock on the old file would not hold back a process that opens the new one.
    explicit FileLock(const std::filesystem::path& dir) {
        if (dir.empty()) return;
        std::error_code ec;
        // The error code is not looked at, since a folder that could not be made shows up as a
        // failed open just below.
        std::filesystem::create_directories(dir, ec);
        const std::filesystem::path file = dir / DesktopNotifications::LockName;
        m_Fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_Fd < 0) throw NotificationError("notify: " + file.string() + ": cannot be opened: " + Errno());
        // Waits until the other holder lets go; a signal can interrupt the wait, which is then
        // taken up again.
        while (::flock(m_Fd, LOCK_EX) != 0)
            if (errno != EINTR) throw NotificationError("notify: " + file.string() + ": cannot be locked: " + Errno());
    }
    ~FileLock() {
        if (m_Fd >= 0) ::close(m_Fd);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_Fd = -1;
};

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Json ToJson(const ScheduledReminder& r) {
    return Json{{"id", r.id},           {"due", DesktopNotifications::FormatTime(r.due)},
                {"title", r.title},     {"text", r.text},
                {"smallIcon", r.smallIcon}, {"largeIcon", r.largeIcon},
                {"data", r.data}};
}

// Reads one entry; the text of a problem names the member ("due: ...").
std::optional<ScheduledReminder> FromJson(const Json& e, std::string& problem) {
    if (!e.is_object()) {
        problem = ": must be an object";
        return std::nullopt;
    }
    // An unknown member makes the entry unreadable instead of being skipped: ToJson writes only
    // these seven, so the next rewrite would drop it.
    static const std::set<std::string> known{"id", "due", "title", "text", "smallIcon", "largeIcon", "data"};
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!known.contains(it.key())) {
            problem = "." + it.key() + ": unknown member";
            return std::nullopt;
        }
    ScheduledReminder r;
    // The value is compared as a long long before it is narrowed to int, so 4294967297 is refused
    // rather than cut down to 1.
    if (!e.contains("id") || !e["id"].is_number_integer() || e["id"].get<long long>() < 1 || e["id"].get<long long>() > INT32_MAX) {
        problem = ".id: must be a whole number from 1";
        return std::nullopt;
    }
    r.id = e["id"].get<int>();
    if (!e.contains("due") || !e["due"].is_string()) {
        problem = ".due: must be a UTC time such as \"2026-12-25T06:00:00Z\"";
        return std::nullopt;
    }
    const auto due = DesktopNotifications::ParseTime(e["due"].get<std::string>());
    if (!due) {
        problem = ".due: \"" + e["due"].get<std::string>() + "\" is not a UTC time such as \"2026-12-25T06:00:00Z\"";
        return std::nullopt;
    }
    r.due = *due;
    // Each row ties a member to the field of `r` it fills. A missing optional member leaves its
    // field empty, while one that is present must be a string even so.
    struct Text {
        const char* key;
        std::string* out;
        bool required;
    } texts[] = {{"title", &r.title, true}, {"text", &r.text, true}, {"smallIcon", &r.smallIcon, false},
                 {"largeIcon", &r.largeIcon, false}, {"data", &r.data, false}};
    for (const Text& t : texts) {
        if (!e.contains(t.key)) {
            if (!t.required) continue;
            problem = "." + std::string(t.key) + ": missing";
            return std::nullopt;
        }
        if (!e[t.key].is_string()) {
            problem = "." + std::string(t.key) + ": must be a string";
            return std::nullopt;
        }
        *t.out = e[t.key].get<std::string>();
    }
    // An empty name means no icon and passes; the address of the string tells which member the
    // message has to name.
    for (const std::string* icon : {&r.smallIcon, &r.largeIcon})
        if (!icon->empty() && !IsIconName(*icon)) {
            problem = std::string(icon == &r.smallIcon ? ".smallIcon" : ".largeIcon") + ": \"" + *icon +
                      "\" is not an icon name (letters, digits, _ and -)";
            return std::nullopt;
        }
    return r;
}

}  // namespace

DesktopNotifications::DesktopNotifications(std::filesystem::path dataDir, Clock clock)
    : m_Dir(std::move(dataDir)), m_Clock(clock ? std::move(clock) : Clock(SystemNow)) {
    // Read and Write take m_Memory being set as the sign to leave the disk alone.
    if (m_Dir.empty()) m_Memory = std::make_shared<Document>();
}

std::string DesktopNotifications::FormatTime(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // The tm fields count years from 1900 and months from 0, hence the additions below: 86400
    // seconds give year 70, month 0, day 2, printed as "1970-01-02T00:00:00Z".
    gmtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    return text;
}

std::optional<std::int64_t> DesktopNotifications::ParseTime(const std::string& text) {
    // The length of the one accepted form, so text after the Z is refused here.
    if (text.size() != 20) return std::nullopt;
    int y, mo, d, h, mi, s;
    char end = 0;
    // The scan is looser than the format, as %2d skips blanks: "2026-12-25T 6:00:00Z" gets through
    // with hour 6, and is refused at the end because it reads back as "T06".
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &end) != 7 || end != 'Z') return std::nullopt;
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Takes the fields as UTC, where mktime would apply the machine's time zone.
    const std::int64_t t = timegm(&tm);
    // timegm normalises 30 February into March: only a time that reads back the same is one.
    if (FormatTime(t) != text) return std::nullopt;
    return t;
}

DesktopNotifications::Document DesktopNotifications::Read() const {
    if (m_Memory) return *m_Memory;
    Document doc;
    const std::filesystem::path file = m_Dir / FileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) && !ec) return doc;  // nothing scheduled yet
    const std::string where = "notify: " + file.string();
    std::string text, error;
    if (!ReadWholeFile(file, text, error, MaxFileBytes)) throw NotificationError(where + " " + error + "; the file is left as it is");
    // The strict reader: a NUL, a number beyond a double or nesting past its depth limit is an
    // error, never a crash.
    const std::optional<Json> parsed = ParseJsonText(text, error);
    if (!parsed) throw NotificationError(where + ": " + error + "; the file is left as it is");
    const Json& j = *parsed;
    if (!j.is_object() || !j.contains("reminders") || !j["reminders"].is_array())
        throw NotificationError(where + ": must be an object {\"reminders\": [...]}; the file is left as it is");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "version" && it.key() != "nextId" && it.key() != "reminders")
            throw NotificationError(where + ": " + it.key() + ": unknown member; the file is left as it is");
    if (j.contains("version") && j["version"] != 1)
        throw NotificationError(where + ": version: only version 1 is understood; the file is left as it is");
    // Worked out in 64 bits: the id after the largest one may be past the ids there are.
    std::int64_t next = 1;
    if (j.contains("nextId")) {
        if (!j["nextId"].is_number_integer() || j["nextId"].get<long long>() < 1 || j["nextId"].get<long long>() > INT32_MAX)
            throw NotificationError(where + ": nextId: must be a whole number from 1; the file is left as it is");
        next = j["nextId"].get<long long>();
    }
    const Json& list = j["reminders"];
    std::set<int> readable;
    for (size_t i = 0; i < list.size(); ++i) {
        Document::Entry entry;
        entry.reminder = FromJson(list[i], entry.problem);
        if (entry.reminder && !readable.insert(entry.reminder->id).second) {
            entry.reminder.reset();
            entry.problem = ".id: " + std::to_string(list[i]["id"].get<int>()) + " is used by an earlier entry";
        }
        if (!entry.reminder) {
            entry.raw = list[i];
            entry.problem = file.string() + ": reminders[" + std::to_string(i) + "]" + entry.problem +
                            " (kept in the file, never delivered)";
            if (list[i].is_object() && list[i].contains("id") && list[i]["id"].is_number_integer()) {
                // An unsigned id past the signed range reads as negative and is left out.
                const long long id = list[i]["id"].get<long long>();
                if (id >= 1 && id <= INT32_MAX) doc.usedIds.insert(static_cast<int>(id));
            }
        } else {
            doc.usedIds.insert(entry.reminder->id);
        }
        doc.entries.push_back(std::move(entry));
    }
    // New ids go past every id in the file. Once the last id there is is taken, that cannot be:
    // the search for a free id (Send) then goes on from the file's nextId, wrapping to 1.
    const std::int64_t pastAll = doc.usedIds.empty() ? 1 : std::int64_t{*doc.usedIds.rbegin()} + 1;
    if (pastAll <= INT32_MAX)
        next = std::max(next, pastAll);
    else if (!j.contains("nextId"))
        next = 1;
    doc.nextId = static_cast<int>(next);
    return doc;
}

void DesktopNotifications::Write(const Document& doc) const {
    if (m_Memory) {
        *m_Memory = doc;
        return;
    }
    Json list = Json::array();
    for (const auto& e : doc.entries) list.push_back(e.reminder ? ToJson(*e.reminder) : e.raw);
    const Json j{{"version", 1}, {"nextId", doc.nextId}, {"reminders", std::move(list)}};
    // Text that is not valid UTF-8 would make dump throw; with `replace` the bad bytes become
    // replacement characters.
    const std::string bytes = j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    std::error_code ec;
    std::filesystem::create_directories(m_Dir, ec);
    const std::filesystem::path file = m_Dir / FileName;
    // In the same folder as the target, so the rename stays within one file system and swaps the
    // file in one step.
    const std::filesystem::path temp = m_Dir / (std::string(FileName) + ".tmp");  // under the lock: one writer
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw NotificationError("notify: " + temp.string() + ": cannot be written: " + Errno());
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes: if 600 of 1000 go out, the next round starts at
        // byte 600 with 400 left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Taken first, because close and unlink may change errno.
            const std::string why = Errno();
            ::close(fd);
            ::unlink(temp.c_str());
            throw NotificationError("notify: " + temp.string() + ": cannot be written: " + why);
        }
        done += static_cast<size_t>(n);
    }
    // The new file must be on disk before it replaces the old one, or a crash could leave neither.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string why = Errno();
        ::unlink(temp.c_str());
        throw NotificationError("notify: " + file.string() + ": cannot be replaced: " + why);
    }
}

// Runs `change` on a copy of the schedule and stores the copy, all under one lock. If `change`
// throws, nothing is written and the stored schedule stays as it was. With a folder, `change` must
// not call Modify or Pending itself: they would open the lock file again and wait for the lock
// held here.
template <class F>
auto DesktopNotifications::Modify(F&& change) -> decltype(change(std::declval<Document&>())) {
    FileLock lock(m_Memory ? std::filesystem::path() : m_Dir);
    Document doc = Read();
    if constexpr (std::is_void_v<decltype(change(doc))>) {
        change(doc);
        Write(doc);
    } else {
        // Held until Write has succeeded, so Send returns an id only for a reminder that was
        // stored.
        auto result = change(doc);
        Write(doc);
        return result;
    }
}

void DesktopNotifications::Initialize(bool cancelPending) {
    if (!cancelPending) return;
    try {
        Modify([](Document& doc) {
            std::erase_if(doc.entries, [&](const Document::Entry& e) {
                if (e.reminder) doc.usedIds.erase(e.reminder->id);
                return e.reminder.has_value();
            });
        });
    } catch (const NotificationError& e) {
        Log::Error(e.what());
        throw;
    }
}

int DesktopNotifications::Send(const LocalNotification& n) {
    CheckNotification(n);
    try {
        return Modify([&](Document& doc) {
            // Ids count up; after the last one the lowest free id is taken, so a schedule never
            // runs out while it holds fewer reminders than there are ids.
            const auto after = [](int id) { return id == INT32_MAX ? 1 : id + 1; };
            int id = doc.nextId;
            while (doc.usedIds.contains(id)) {
                id = after(id);
                if (id == doc.nextId) throw NotificationError("notify: the schedule has run out of ids");
            }
            doc.usedIds.insert(id);
            doc.nextId = after(id);
            ScheduledReminder r;
            r.id = id;
            r.due = m_Clock() + n.delay.count();
            r.title = n.title;
            r.text = n.text;
            r.smallIcon = n.smallIcon;
            r.largeIcon = n.largeIcon;
            r.data = n.customData;
            doc.entries.push_back({r, {}, {}});
            return r.id;
        });
    } catch (const NotificationError& e) {
        Log::Error(e.what());
        throw;
    }
}

DesktopNotifications::Listing DesktopNotifications::Pending() const {
    // No lock: the file is only ever replaced whole, so a read sees one version of it, and a
    // look needs no write access to the folder (a read-only one is fine) and creates nothing.
    Listing listing;
    const Document doc = Read();
    for (const auto& e : doc.entries) {
        if (e.reminder)
            listing.reminders.push_back(*e.reminder);
        else
            listing.problems.push_back(e.problem);
    }
    std::stable_sort(listing.reminders.begin(), listing.reminders.end(),
                     [](const ScheduledReminder& a, const ScheduledReminder& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; });
    return listing;
}

DesktopNotifications::Delivery DesktopNotifications::DeliverDue(NotificationService& service) {
    // The service is asked outside the lock: it may take seconds, and the game must not wait
    // for it. Shown reminders are then removed by id, so a schedule renewed meanwhile keeps its
    // new reminders.
    const Listing listing = Pending();
    Delivery result;
    result.problems = listing.problems;
    const std::int64_t now = m_Clock();
    std::vector<ScheduledReminder> shown;
    for (const ScheduledReminder& r : listing.reminders) {
        if (r.due > now) {
            ++result.waiting;
            continue;
        }
        if (!result.serviceProblem.empty()) {
            ++result.stillDue;  // the service was missing a moment ago: do not wait for it again
            continue;
        }
        std::string why;
        if (service.Show(r, why)) {
            shown.push_back(r);
            ++result.delivered;
        } else {
            result.serviceProblem = why.empty() ? "no notification service" : why;
            ++result.stillDue;
        }
    }
    if (!shown.empty())
        Modify([&](Document& doc) {
            // Matched whole, not by id alone: an id freed meanwhile may belong to a new reminder.
            std::erase_if(doc.entries, [&](const Document::Entry& e) {
                return e.reminder && std::find(shown.begin(), shown.end(), *e.reminder) != shown.end();
            });
        });
    return result;
}

}  // namespace tf
