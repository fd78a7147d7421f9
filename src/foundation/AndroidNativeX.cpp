/*
 * Reaches Android framework classes by name through the current bridge: a class or object is
 * looked up, its handle wrapped at once, and the raw handle passed on to later calls. The wrappers
 * release their handles at the end of the scope, also when a call throws. ShowToast and ShareApp
 * swallow every exception, while GetZevraActivity lets them through to its caller.
 */
#include "foundation/AndroidNativeX.h"

#include "platform/core/Log.h"

namespace Korvo::Utils {

using tf::AndroidBridge;
using tf::ScopedAndroidHandle;

namespace {

// Gives a raw handle an owner straight away, so a later call that throws cannot leak it.
ScopedAndroidHandle Hold(const std::shared_ptr<AndroidBridge>& bridge, tf::AndroidHandle handle) {
    return ScopedAndroidHandle(bridge, handle);
}

}  // namespace

tf::ScopedAndroidHandle AndroidNativeX::GetZevraActivity() {
    const std::shared_ptr<AndroidBridge> bridge = AndroidBridge::Current();
    // The player class is released before the activity is returned, and on failure too.
    ScopedAndroidHandle player = Hold(bridge, bridge->GetClass(AndroidBridge::PlayerClass));
    return Hold(bridge, bridge->GetStaticObject(player.Get(), "currentActivity"));
}

void AndroidNativeX::ShowToast(const std::string& text, bool isLong) {
    try {
        const std::shared_ptr<AndroidBridge> bridge = AndroidBridge::Current();
        ScopedAndroidHandle toastClass = Hold(bridge, bridge->GetClass("android.widget.Toast"));
        ScopedAndroidHandle activity = GetZevraActivity();
        // makeText needs a context, so without an activity there is nothing to show the toast
        // with.
        if (!activity) return;
        const int duration = bridge->GetStaticInt(toastClass.Get(), isLong ? "LENGTH_LONG" : "LENGTH_SHORT");
        ScopedAndroidHandle toast =
            Hold(bridge, bridge->CallStaticObject(toastClass.Get(), "makeText", {activity.Get(), text, duration}));
        // makeText only builds the toast; it stays invisible until show is called.
        bridge->Call(toast.Get(), "show", {});
    } catch (...) {
        // Toasts are best effort: a missing bridge or a refused call is not the caller's problem.
    }
}

void AndroidNativeX::ShareApp(const std::string& subject, const std::string& linkToShare) {
    tf::Log::Warning("Share Working!");
    try {
        const std::shared_ptr<AndroidBridge> bridge = AndroidBridge::Current();
        ScopedAndroidHandle intentClass = Hold(bridge, bridge->GetClass("android.content.Intent"));
        ScopedAndroidHandle player = Hold(bridge, bridge->GetClass(AndroidBridge::PlayerClass));
        ScopedAndroidHandle intent = Hold(bridge, bridge->NewObject("android.content.Intent", {}));
        // Borrowed from intentClass, which must stay alive for as long as c is used.
        const tf::AndroidHandle c = intentClass.Get();
        bridge->Call(intent.Get(), "setAction", {bridge->GetStaticString(c, "ACTION_SEND")});
        bridge->Call(intent.Get(), "putExtra", {bridge->GetStaticString(c, "EXTRA_SUBJECT"), subject});
        bridge->Call(intent.Get(), "putExtra", {bridge->GetStaticString(c, "EXTRA_TEXT"), linkToShare});
        // Android uses this type to pick the apps offered as targets for the text.
        bridge->Call(intent.Get(), "setType", {std::string("text/plain")});
        ScopedAndroidHandle activity = Hold(bridge, bridge->GetStaticObject(player.Get(), "currentActivity"));
        // createChooser is a static method of Intent: it wraps the send intent in a new one that
        // lets the player pick an app, and that wrapper is what gets started.
        ScopedAndroidHandle chooser =
            Hold(bridge, bridge->CallStaticObject(c, "createChooser", {intent.Get(), std::string("Share Via")}));
        bridge->Call(activity.Get(), "startActivity", {chooser.Get()});
    } catch (...) {
        // The game is not told whether sharing worked, nor that it could not start.
    }
}

}  // namespace Korvo::Utils
