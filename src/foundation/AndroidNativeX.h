#pragma once
// Toasts, the running activity and the plain-text share sheet, through the current Android bridge.
// Off Android (the none bridge) ShowToast and ShareApp do nothing and report nothing.

#include <string>

#include "platform/android/AndroidBridge.h"

namespace Korvo::Utils {

class AndroidNativeX {
public:
    AndroidNativeX() = delete;

    /// Shows `text` for the framework's long or short duration. Never throws.
    static void ShowToast(const std::string& text, bool isLong);
    /// The running activity (null when there is none), released when the result goes out of
    /// scope. Throws tf::AndroidError when the bridge fails.
    static tf::ScopedAndroidHandle GetZevraActivity();
    /// Offers `linkToShare` as plain text through the system chooser. Never throws.
    static void ShareApp(const std::string& subject, const std::string& linkToShare);
};

}  // namespace Korvo::Utils
