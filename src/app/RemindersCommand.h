#pragma once
// `tidefang reminders list|deliver [--data-dir DIR]`: the return reminders of a data folder.

#include <ostream>
#include <string>
#include <vector>

#include "platform/notify/DesktopNotifications.h"

/// `args` are the words after "reminders". `list` prints the pending reminders, soonest first,
/// and changes nothing; `deliver` shows the due ones through `service` (the desktop's
/// notification service when null) and removes those shown; with no service they stay pending
/// and the command still succeeds, so a timer that runs it is not marked failed. Returns 0; 1
/// when the schedule has entries that cannot be read (the others are listed or delivered) or
/// cannot be read at all; 2 (with a one-line message on `err`) for bad usage.
int RemindersCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     tf::NotificationService* service = nullptr, tf::DesktopNotifications::Clock clock = {});
