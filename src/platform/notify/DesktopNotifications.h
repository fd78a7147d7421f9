#pragma once
// The desktop's scheduler: the schedule is a JSON file in the data folder (reminders.json, beside
// the preferences store), so it outlives the process; `tidefang reminders deliver` (run by a
// systemd user timer) hands the due reminders to the desktop's notification service.
//
//   {"version": 1, "nextId": 4, "reminders": [
//     {"id": 3, "due": "2026-12-25T06:00:00Z", "title": "...", "text": "...",
//      "smallIcon": "icon_0", "largeIcon": "icon_1", "data": ""}]}
//
// Every change is a read-modify-write of the whole file under an advisory lock (reminders.lock),
// and the file is replaced atomically, so the game and a delivery running at the same time never
// lose each other's changes or leave half a file; a look (Pending) takes no lock and needs no
// write access. Ids count up from 1; after 2147483647 the lowest free id is given out. A reminder entry that cannot be read is
// reported (file and entry), kept in the file as it was and never delivered; the good entries
// work as usual. A file that cannot be read at all is reported and left untouched, and every
// change is refused until it is mended or removed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/notify/Notifications.h"

namespace tf {

struct ScheduledReminder {
    int id = 0;
    std::int64_t due = 0;  ///< Unix seconds, UTC
    std::string title, text, smallIcon, largeIcon, data;

    friend bool operator==(const ScheduledReminder&, const ScheduledReminder&) = default;
};

/// Shows a due reminder on the desktop. Implementations: the freedesktop notification service
/// on the session bus, and test doubles.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    /// True when the reminder was shown; false, with the reason in `why`, when there is no
    /// service to show it (the reminder then stays pending).
    virtual bool Show(const ScheduledReminder& reminder, std::string& why) = 0;
};

/// The freedesktop notification service (org.freedesktop.Notifications) on the session bus of
/// DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus. Icons are the PNGs `<name>.png` of
/// `iconDir`. Never starts a bus of its own.
std::unique_ptr<NotificationService> MakeFreedesktopService(std::filesystem::path iconDir);

class DesktopNotifications final : public NotificationScheduler {
public:
    /// Unix seconds now; the system clock unless a test gives another.
    using Clock = std::function<std::int64_t()>;

    /// The schedule of `dataDir` (created when needed); an empty path keeps it in memory.
    explicit DesktopNotifications(std::filesystem::path dataDir, Clock clock = {});

    std::string_view Name() const override { return "desktop"; }
    void Initialize(bool cancelPending) override;
    int Send(const LocalNotification& notification) override;

    struct Listing {
        std::vector<ScheduledReminder> reminders;  ///< by due time, then id
        std::vector<std::string> problems;         ///< entries that cannot be read ("reminders[2].due: ...")
    };
    /// What is pending. Throws NotificationError when the file cannot be read at all.
    Listing Pending() const;

    struct Delivery {
        int delivered = 0;
        int stillDue = 0;   ///< due, but the service could not show them
        int waiting = 0;    ///< not due yet
        std::string serviceProblem;  ///< why the service could not show them
        std::vector<std::string> problems;
    };
    /// Shows every due reminder through `service` and removes the ones shown; the others stay.
    /// Throws NotificationError when the file cannot be read or written.
    Delivery DeliverDue(NotificationService& service);

    const std::filesystem::path& DataDir() const { return m_Dir; }
    std::int64_t Now() const { return m_Clock(); }

    static constexpr const char* FileName = "reminders.json";
    static constexpr const char* LockName = "reminders.lock";
    /// The largest schedule read: a start writes a handful of reminders of a few hundred bytes.
    static constexpr std::size_t MaxFileBytes = std::size_t{4} << 20;

    /// "2026-12-25T06:00:00Z".
    static std::string FormatTime(std::int64_t unixSeconds);
    /// The inverse of FormatTime, strictly; nothing for any other text.
    static std::optional<std::int64_t> ParseTime(const std::string& text);

    struct Document;  // the parsed file

private:
    template <class F>
    auto Modify(F&& change) -> decltype(change(std::declval<Document&>()));
    Document Read() const;
    void Write(const Document& doc) const;

    std::filesystem::path m_Dir;
    Clock m_Clock;
    std::shared_ptr<Document> m_Memory;  // the schedule when there is no folder
};

}  // namespace tf
