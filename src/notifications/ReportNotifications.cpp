/*
 * Schedules one local notification for each configured delay, with a heading drawn at random.
 * OnStart lets this happen once, while InitializeNotifications, also registered by name, does not
 * check the flag itself. An exception ends the loop silently, and notifications sent before it are
 * not withdrawn.
 */
#include "notifications/ReportNotifications.h"

#include <chrono>

#include "platform/core/Random.h"
#include "platform/notify/Notifications.h"

void HeadingData::Reflect(tf::RecordBuilder<HeadingData>& r) {
    // The spelling "Discription" is the registered field name, so data using it depends on it
    // staying as it is.
    r.Field("Title", &HeadingData::Title);
    r.Field("Discription", &HeadingData::Discription);
}

void TimeToFire::Reflect(tf::RecordBuilder<TimeToFire>& r) {
    r.Field("Days", &TimeToFire::Days);
    r.Field("Hours", &TimeToFire::Hours);
    r.Field("Minutes", &TimeToFire::Minutes);
}

void ReportNotifications::OnStart() {
    if (hasReported) return;
    // Set before the attempt, so a failed one still counts as done.
    hasReported = true;
    InitializeNotifications();
}

void ReportNotifications::InitializeNotifications() {
    try {
        const auto scheduler = tf::NotificationScheduler::Current();
        scheduler->Initialize(true);
        for (const TimeToFire& time : NotificationsTime) {
            // at() throws on an empty heading list, which ends the scheduling like any other error.
            const HeadingData& heading = GameHeadings.at(static_cast<size_t>(tf::Random::Range(0, static_cast<int>(GameHeadings.size()))));
            tf::LocalNotification n;
            n.title = heading.Title;
            n.text = heading.Discription;
            // The three parts add up to one delay, not a time of day: 1 day, 2 hours and 30
            // minutes give 1590 minutes.
            n.delay = std::chrono::days(time.Days) + std::chrono::hours(time.Hours) + std::chrono::minutes(time.Minutes);
            n.smallIcon = "icon_0";
            n.largeIcon = "icon_1";
            scheduler->Send(n);
        }
    } catch (...) {
    }
}

void ReportNotifications::Reflect(tf::TypeBuilder<ReportNotifications>& t) {
    t.Field("GameHeadings", &ReportNotifications::GameHeadings);
    t.Field("NotificationsTime", &ReportNotifications::NotificationsTime);
    t.Method("InitializeNotifications", &ReportNotifications::InitializeNotifications);
}
