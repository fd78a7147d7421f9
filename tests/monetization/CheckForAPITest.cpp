// The device check over a scripted Android bridge.

#include <gtest/gtest.h>

#include "monetization/CheckForAPI.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/AndroidRecorder.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

class DeviceCheck : public RuntimeFixture {
public:
    // Clears the process-wide bridge before the runtime goes down, so the scripted recorder of one
    // case can't answer for the next.
    void TearDown() override {
        tf::AndroidBridge::SetCurrent(nullptr);
        RuntimeFixture::TearDown();
    }
    CheckForAPI& Make(std::vector<std::string> names = {"Huawei", "Xiaomi"}) {
        auto* check = tf::CreateObject("ads").AddComponent<CheckForAPI>();
        check->DeviceNames = std::move(names);
        return *check;
    }
};

TEST_F(DeviceCheck, ApiLevelAndModelTable) {
    // Each row changes one thing against a matching device: level 28 or 26 instead of 27, a model
    // with no listed name, or an empty list. "HUAWEI P20" matches "Huawei", so letter case does
    // not count.
    const struct {
        int sdk;
        const char* model;
        std::vector<std::string> names;
        bool expected;
    } cases[] = {
        {27, "HUAWEI P20", {"Huawei", "Xiaomi"}, true},
        {28, "HUAWEI P20", {"Huawei", "Xiaomi"}, false},
        {26, "Xiaomi Mi A2", {"Huawei", "Xiaomi"}, false},
        {27, "Redmi Note 5", {"Huawei", "Xiaomi"}, false},
        {27, "Xiaomi Mi A2", {"Huawei", "Xiaomi"}, true},
        {27, "HUAWEI P20", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sdk) + " " + c.model);
        // Each row gets a runtime of its own. The framework's own SetUp has already run once, so
        // the loop has to undo that before it starts afresh.
        TearDown();
        SetUp();
        auto recorder = std::make_shared<tf::AndroidRecorder>();
        recorder->ScriptInt("android.os.Build$VERSION", "SDK_INT", c.sdk);
        recorder->ScriptString("android.os.Build", "MODEL", c.model);
        tf::AndroidBridge::SetCurrent(recorder);
        CheckForAPI& check = Make(c.names);
        // Adding the component reads nothing yet; the check runs within the first frame, which is
        // why the answer is asked for on both sides of it.
        EXPECT_FALSE(check.IsChinaMobile()) << "false until the check has run";
        Frames(1);
        EXPECT_EQ(check.IsChinaMobile(), c.expected);
        EXPECT_EQ(check.AndroidSDK, c.sdk);
        EXPECT_EQ(recorder->LiveHandles(), 0u) << "the class handle is released";
    }
}

// With no bridge to ask, the level keeps its value of 0 and no name is matched, although the
// default list is not empty.
TEST_F(DeviceCheck, OffAndroidTheDeviceIsOrdinary) {
    tf::AndroidBridge::Select("none");
    CheckForAPI& check = Make();
    Frames(1);
    EXPECT_FALSE(check.IsChinaMobile());
    EXPECT_EQ(check.AndroidSDK, 0);
}

TEST_F(DeviceCheck, AFailedReadReleasesTheClassAndCountsAsOrdinary) {
    auto recorder = std::make_shared<tf::AndroidRecorder>();
    // The failure is scripted on the first of the two values, after the class has been opened, so
    // the handle has to be given back on the error path too.
    recorder->ScriptFailure("android.os.Build$VERSION", "SDK_INT");
    tf::AndroidBridge::SetCurrent(recorder);
    CheckForAPI& check = Make();
    Frames(1);
    EXPECT_FALSE(check.IsChinaMobile());
    EXPECT_EQ(recorder->LiveHandles(), 0u);
}

}  // namespace
}  // namespace tftest
