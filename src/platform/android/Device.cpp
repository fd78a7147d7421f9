#include "platform/android/Device.h"

#include "platform/android/AndroidBridge.h"
#include "platform/core/Settings.h"

namespace tf {

std::string Device::Model() {
    const std::shared_ptr<AndroidBridge> bridge = AndroidBridge::Current();
    try {
        ScopedAndroidHandle build(bridge, bridge->GetClass("android.os.Build"));
        return bridge->GetStaticString(build.Get(), "MODEL");
    } catch (const AndroidError&) {
        // Off Android (the none bridge) the desktop stands in for the device.
        return Settings::GetString("device", "model", "");
    }
}

}  // namespace tf
