/*
 * Reads a stored flag at start and takes one of two paths. With the flag set it announces the mode
 * and disables itself; without it, a watcher adds up multi-finger touch time frame by frame until
 * the gesture succeeds or the window ends. LogsEnabled is static, so other ad code can read it
 * without finding this component.
 */
#include "monetization/AdmobLogs.h"

#include "foundation/AndroidNativeX.h"
#include "monetization/MonetizationConstants.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"

void AdmobLogs::Reflect(tf::TypeBuilder<AdmobLogs>& t) {
    t.Field("LimitedTimeInSeconds", &AdmobLogs::LimitedTimeInSeconds).Range(0, 3600);
    t.Field("NumberOfTouches", &AdmobLogs::NumberOfTouches).Range(1, 10);
    t.Field("TouchTimerLimit", &AdmobLogs::TouchTimerLimit).Range(0, 3600);
}

void AdmobLogs::OnStart() { StartRoutine(StartSequence()); }

tf::Routine AdmobLogs::StartSequence() {
    LogsEnabled = tf::Prefs::GetInt(MonetizationConstants::ADMOB_LOGS_ENABLED, 0) == 1;
    if (!LogsEnabled) {
        co_await CheckForHack();
        co_return;
    }
    co_await tf::WaitSeconds{5.0f};
    Korvo::Utils::AndroidNativeX::ShowToast("Dev. Mode is Unlocked!", true);
    SetEnabled(false);
}

tf::Routine AdmobLogs::CheckForHack() {
    float elapsed = 0;
    float held = 0;  // never reset within the window: shorter holds add up
    while (elapsed < static_cast<float>(LimitedTimeInSeconds)) {
        const float dt = tf::Time::DeltaTime();
        elapsed += dt;
        if (tf::Input::TouchCount() >= NumberOfTouches) {
            held += dt;
            // The limit must be passed, not just reached: with a limit of 3 and frames of 0.5 s,
            // the sixth touched frame gives 3.0 and the seventh, at 3.5, triggers.
            if (held > static_cast<float>(TouchTimerLimit)) {
                tf::Prefs::SetInt(MonetizationConstants::ADMOB_LOGS_ENABLED, 1);
                // Written out before quitting, because the flag is only read at the next start.
                tf::Prefs::Save();
                tf::Application::Quit();  // takes effect at the next start
                co_return;
            }
        }
        co_await tf::NextFrame{};
    }
}
