#include "platform/android/Haptics.h"

#include <algorithm>

#include "platform/android/AndroidBridge.h"
#include "platform/core/Settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Browsers without the Vibration API (desktop Safari, Firefox) just have no navigator.vibrate.
EM_JS(void, tf_web_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") navigator.vibrate(ms);
});
#endif

namespace tf::Haptics {

bool Enabled() { return Settings::GetBool("haptics", "enabled", true); }

void Vibrate(int milliseconds) {
    if (milliseconds <= 0 || !Enabled()) return;
    milliseconds = std::min(milliseconds, 5000);
#ifdef __EMSCRIPTEN__
    tf_web_vibrate(milliseconds);
#else
    const std::shared_ptr<AndroidBridge> bridge = AndroidBridge::Current();
    if (bridge->Name() == "none") return;
    try {
        const ScopedAndroidHandle host(bridge, bridge->GetClass(AndroidBridge::PlayerClass));
        const ScopedAndroidHandle activity(bridge, bridge->GetStaticObject(host.Get(), "currentActivity"));
        if (!activity) return;
        const ScopedAndroidHandle vibrator(bridge, bridge->CallObject(activity.Get(), "getSystemService", {std::string("vibrator")}));
        if (vibrator) bridge->Call(vibrator.Get(), "vibrate", {milliseconds});
    } catch (const AndroidError&) {
        // A device without a vibrator or without the permission: the game plays on unshaken.
    }
#endif
}

}  // namespace tf::Haptics
