/*
 * Turns the words after "reminders" into either a listing or a delivery pass over one data
 * folder's schedule. The arguments are checked first, so bad usage ends with 2 before the schedule
 * object is built. Both verbs finish in ReportProblems, which makes the exit code from the
 * entries' problems, and a NotificationError thrown on the way ends the command with 1.
 */
#include "app/RemindersCommand.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "app/ToolArgs.h"
#include "platform/core/Settings.h"

namespace {

constexpr const char* Usage = "usage: tidefang reminders list [--data-dir DIR] | tidefang reminders deliver [--data-dir DIR]";

// Texts are written as JSON so that any byte stays on its one line.
std::string Quoted(const std::string& text) {
    // The indent of -1 keeps the text on one line. The replace handler puts U+FFFD where the bytes
    // are not valid UTF-8; the default handler would throw an exception that the command's catch
    // does not take.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Rounds up to whole minutes, so a reminder one second away reads "in 0d 0h 1m" and not 0m. 90000
// seconds make 1500 minutes: 1 day, with 60 minutes left over, hence "in 1d 1h 0m".
std::string Until(std::int64_t seconds) {
    if (seconds <= 0) return "due";
    const std::int64_t minutes = (seconds + 59) / 60;
    return "in " + std::to_string(minutes / 1440) + "d " + std::to_string(minutes % 1440 / 60) + "h " + std::to_string(minutes % 60) + "m";
}

int ReportProblems(const std::vector<std::string>& problems, std::ostream& err) {
    for (const auto& p : problems) err << "reminders: " << p << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace

int RemindersCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, tf::NotificationService* service,
                     tf::DesktopNotifications::Clock clock) {
    std::string problem;
    constexpr ToolVerb verbs[] = {{"list", ""}, {"deliver", ""}};
    const std::optional<ToolCall> tool = ParseToolCall(args, verbs, problem);
    if (!tool) {
        err << "reminders: " << problem << " (" << Usage << ")\n";
        return 2;
    }
    tf::DesktopNotifications schedule(tool->dataDir, std::move(clock));
    try {
        if (tool->verb == "list") {
            const auto listing = schedule.Pending();
            // Read once, so that every row is measured against the same moment.
            const std::int64_t now = schedule.Now();
            for (const auto& r : listing.reminders)
                out << r.id << "  " << tf::DesktopNotifications::FormatTime(r.due) << " (" << Until(r.due - now) << ")  "
                    << Quoted(r.title) << "  " << Quoted(r.text) << "  [" << r.smallIcon << ", " << r.largeIcon << "]\n";
            if (listing.reminders.empty()) out << "no reminders pending\n";
            return ReportProblems(listing.problems, err);
        }
        // Declared outside the if because `service` may point into it until DeliverDue has
        // returned.
        std::unique_ptr<tf::NotificationService> desktop;
        if (!service) {
            desktop = tf::MakeFreedesktopService(tf::Settings::AssetsDir() / "icons");
            service = desktop.get();
        }
        const auto delivery = schedule.DeliverDue(*service);
        out << "delivered " << delivery.delivered << ", due and still pending " << delivery.stillDue << ", waiting "
            << delivery.waiting << "\n";
        if (!delivery.serviceProblem.empty())
            err << "reminders: " << delivery.serviceProblem << "; " << delivery.stillDue
                << (delivery.stillDue == 1 ? " due reminder stays" : " due reminders stay") << " pending\n";
        return ReportProblems(delivery.problems, err);
    } catch (const tf::NotificationError& e) {
        err << "reminders: " << e.what() << "\n";
        return 1;
    }
}
