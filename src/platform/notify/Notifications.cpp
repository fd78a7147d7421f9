/*
 * Decides which scheduler the process uses and checks what may be scheduled. A scheduler set
 * explicitly wins; otherwise a desktop schedule is made on demand and replaced when the
 * preferences folder changes. The shared state sits behind one mutex, and callers get a
 * shared_ptr, so a scheduler in use outlives its replacement.
 */
#include "platform/notify/Notifications.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/notify/DesktopNotifications.h"
#include "platform/prefs/Prefs.h"

namespace tf {

namespace {

struct CurrentState {
    std::mutex mutex;
    std::shared_ptr<NotificationScheduler> chosen;
    // The default follows the preferences store: a run that opens another data folder gets the
    // schedule of that folder.
    std::shared_ptr<DesktopNotifications> fallback;
};

CurrentState& State() {
    static CurrentState state;
    return state;
}

}  // namespace

std::shared_ptr<NotificationScheduler> NotificationScheduler::Current() {
    CurrentState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.chosen) return s.chosen;
    std::filesystem::path dir;
    // Without a persistent store the path stays empty, which selects the in-memory schedule.
    if (Prefs::IsOpen() && Prefs::Store().IsPersistent()) dir = Prefs::Store().FilePath().parent_path();
    if (!s.fallback || s.fallback->DataDir() != dir) s.fallback = std::make_shared<DesktopNotifications>(dir);
    return s.fallback;
}

void NotificationScheduler::SetCurrent(std::shared_ptr<NotificationScheduler> scheduler) {
    CurrentState& s = State();
    // Declared outside the locked block so that the replaced scheduler, if this is its last
    // reference, is destroyed after the mutex is released.
    std::shared_ptr<NotificationScheduler> previous;
    {
        std::lock_guard lock(s.mutex);
        previous = std::exchange(s.chosen, std::move(scheduler));
        s.fallback.reset();
    }
}

bool IsIconName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

void CheckNotification(const LocalNotification& n) {
    if (n.delay.count() < 0) throw NotificationError("notify: the delay must not be negative");
    // The limit itself is accepted: 36500 days are 3153600000 seconds, and one second more throws.
    if (n.delay > NotificationScheduler::MaxDelay) throw NotificationError("notify: the delay is more than 100 years");
    for (const std::string* icon : {&n.smallIcon, &n.largeIcon})
        if (!icon->empty() && !IsIconName(*icon))
            throw NotificationError("notify: \"" + *icon + "\" is not an icon name (letters, digits, _ and -)");
}

}  // namespace tf
