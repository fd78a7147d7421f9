/*
 * Decides at start whether the device matches a configured API level and one of the configured
 * model names, and keeps the answer for IsChinaMobile; SetIsChinaMobile can replace it later.
 */
#include "monetization/CheckForAPI.h"

#include <algorithm>
#include <cctype>

#include "platform/android/AndroidBridge.h"
#include "platform/android/Device.h"

namespace {
std::string Lower(std::string s) {
    // Taking unsigned char matters: tolower is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

void CheckForAPI::Reflect(tf::TypeBuilder<CheckForAPI>& t) {
    t.Field("CompareMobileSDK", &CheckForAPI::CompareMobileSDK);
    t.Field("DeviceNames", &CheckForAPI::DeviceNames);
}

void CheckForAPI::OnStart() {
    try {
        // The model is looked up only when the API level already matches.
        m_IsChinaMobile = CheckSDK27() && CheckChinaModel();
    } catch (...) {
        m_IsChinaMobile = false;  // off Android the device counts as an ordinary one
    }
}

bool CheckForAPI::CheckSDK27() {
    if (AndroidSDK <= 0) {
        auto bridge = tf::AndroidBridge::Current();
        tf::ScopedAndroidHandle version(bridge, bridge->GetClass("android.os.Build$VERSION"));
        AndroidSDK = bridge->GetStaticInt(version.Get(), "SDK_INT");  // the handle is released either way
    }
    return AndroidSDK == CompareMobileSDK;
}

bool CheckForAPI::CheckChinaModel() const {
    // Both sides are lowered before the search, and a name may stand anywhere in the model; an
    // empty DeviceNames list matches no device.
    const std::string model = Lower(tf::Device::Model());
    for (const auto& name : DeviceNames)
        if (model.find(Lower(name)) != std::string::npos) return true;
    return false;
}
