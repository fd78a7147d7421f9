#pragma once
// Marks the devices on which banner, medium-rectangle and interstitial ads stay off and rewarded
// ads come from the secondary network only: one Android API level and a maker name in the model.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class CheckForAPI : public tf::Component {
    TF_COMPONENT(CheckForAPI)
public:
    bool IsChinaMobile() const { return m_IsChinaMobile; }
    void SetIsChinaMobile(bool value) { m_IsChinaMobile = value; }

    /// The API-level condition: the device's level equals CompareMobileSDK (read once, then kept).
    bool CheckSDK27();
    /// The model-name condition: the model contains one of DeviceNames, ignoring case.
    bool CheckChinaModel() const;

    int CompareMobileSDK = 27;
    std::vector<std::string> DeviceNames{"Huawei", "Xiaomi"};
    /// The device's API level; 1 or more counts as already read.
    int AndroidSDK = 0;

    static void Reflect(tf::TypeBuilder<CheckForAPI>& t);

protected:
    void OnStart() override;

private:
    bool m_IsChinaMobile = false;
};
