#pragma once
// The ad diagnostics switch. Holding enough fingers on the screen long enough, within a window
// after start, stores the switch and quits; from the next start the primary network's diagnostic
// toasts are shown.

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class AdmobLogs : public tf::Component {
    TF_COMPONENT(AdmobLogs)
public:
    /// Diagnostics on for this process; false until an AdmobLogs has read the stored flag.
    static inline bool LogsEnabled = false;

    /// Seconds after start in which the gesture counts.
    int LimitedTimeInSeconds = 20;
    /// Fingers that must touch the screen at once.
    int NumberOfTouches = 4;
    /// Seconds the touches must be held in total.
    int TouchTimerLimit = 3;

    /// The gesture watcher: a routine that adds up hold time until the window has passed.
    tf::Routine CheckForHack();

    static void Reflect(tf::TypeBuilder<AdmobLogs>& t);

protected:
    void OnStart() override;

private:
    tf::Routine StartSequence();
};
