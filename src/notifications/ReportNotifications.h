#pragma once
// Return reminders: each time the component starts it withdraws the reminders still pending from
// an earlier start and schedules a fresh set, one per delay, each with a heading picked at random.
// A player who keeps playing keeps pushing the reminders into the future.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

struct HeadingData {
    std::string Title;
    std::string Discription;  ///< the notification's body text

    static void Reflect(tf::RecordBuilder<HeadingData>& r);
};

/// A delay from the moment of scheduling.
struct TimeToFire {
    int Days = 0;
    int Hours = 0;
    int Minutes = 0;

    static void Reflect(tf::RecordBuilder<TimeToFire>& r);
};

class ReportNotifications : public tf::Component {
    TF_COMPONENT(ReportNotifications)
public:
    std::vector<HeadingData> GameHeadings;
    /// One reminder per entry, in this order.
    std::vector<TimeToFire> NotificationsTime;
    /// Set once this component has scheduled; it schedules at most once in its lifetime.
    bool hasReported = false;

    /// Withdraws the pending reminders and schedules the new ones. Errors end the scheduling
    /// silently; reminders sent before the error stay scheduled.
    void InitializeNotifications();

    static void Reflect(tf::TypeBuilder<ReportNotifications>& t);

protected:
    void OnStart() override;
};
