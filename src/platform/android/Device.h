#pragma once
// What the device says about itself.

#include <string>

namespace tf {

class Device {
public:
    /// The device's model name (android.os.Build.MODEL through the current Android bridge); where
    /// the bridge cannot tell, the "device.model" setting (--device-model), "" by default.
    static std::string Model();
};

}  // namespace tf
