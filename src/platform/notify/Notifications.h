#pragma once
// The local-notification scheduler: reminders that reach the player after a delay, also when the
// game is no longer running.
//
// Backends: DesktopNotifications (the schedule persists in the data folder and `tidefang
// reminders deliver` hands due reminders to the desktop's notification service) and
// NotificationRecorder (tests). Every failure is a NotificationError. Main thread only.

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tf {

/// One reminder as the game sends it.
struct LocalNotification {
    std::string title;
    std::string text;
    std::chrono::seconds delay{0};  ///< from the moment it is sent; 0 up to MaxDelay
    std::string smallIcon;          ///< icons shipped with the application, by name ("icon_0")
    std::string largeIcon;
    std::string customData;         ///< handed back untouched; may be empty
};

/// What failed ("notify: <what>: <reason>").
class NotificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;

    /// "desktop" or "recorder".
    virtual std::string_view Name() const = 0;
    /// Prepares the scheduler; with `cancelPending` every reminder still pending is withdrawn.
    virtual void Initialize(bool cancelPending) = 0;
    /// Schedules one reminder and returns its id (unique within the schedule).
    virtual int Send(const LocalNotification& notification) = 0;

    /// The process-wide scheduler. Until one is set: the desktop schedule of the preferences
    /// store's folder (in memory when the store has none). Never null.
    static std::shared_ptr<NotificationScheduler> Current();
    /// Replaces the process-wide scheduler; null goes back to the default.
    static void SetCurrent(std::shared_ptr<NotificationScheduler> scheduler);

    /// Delays beyond this are refused (they would leave the calendar the schedule can write).
    static constexpr std::chrono::seconds MaxDelay{std::chrono::hours(24) * 365 * 100};
};

/// An icon name is 1 to 64 letters, digits, '_' or '-': it names a file in assets/icons and can
/// never reach outside it.
bool IsIconName(std::string_view name);
/// Throws NotificationError for a delay or an icon name the schedule cannot hold.
void CheckNotification(const LocalNotification& notification);

}  // namespace tf
