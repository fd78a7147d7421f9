/*
 * Pins down how callers pick an Android bridge and what they can expect from it. One bridge at a
 * time is current, chosen by name or set directly, and the device model lookup reads through it. A
 * recorder bridge turns the calls it gets into text, so tests compare whole call sequences and
 * handle counts. The current bridge and the settings overrides are static state, which the fixture
 * puts back after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/android/AndroidBridge.h"
#include "platform/android/AndroidDesktop.h"
#include "platform/android/AndroidRecorder.h"
#include "platform/android/Device.h"
#include "platform/core/Settings.h"

namespace {

using tf::AndroidBridge;
using tf::AndroidError;
using tf::AndroidHandle;
using ::testing::ElementsAre;

class AndroidBridgeTest : public ::testing::Test {
protected:
    // Both outlive the fixture. The device model test, for one, ends with a scripted recorder
    // current and a model override set, and either would leak into a later test.
    void TearDown() override {
        AndroidBridge::SetCurrent(nullptr);
        tf::Settings::Reset();
    }
};

TEST_F(AndroidBridgeTest, SelectKnowsNoneAndDesktopOnly) {
    EXPECT_EQ(AndroidBridge::Current()->Name(), "none");

    ASSERT_TRUE(AndroidBridge::Select("desktop"));
    EXPECT_EQ(AndroidBridge::Current()->Name(), "desktop");
    // The match is exact: case and a trailing space count, and "recorder" is refused although that
    // bridge can be installed through SetCurrent.
    for (const char* unknown : {"", "Desktop", "jni", "recorder", "desktop "}) {
        EXPECT_FALSE(AndroidBridge::Select(unknown)) << unknown;
        EXPECT_EQ(AndroidBridge::Current()->Name(), "desktop") << "a refused name must not change the bridge";
    }
    ASSERT_TRUE(AndroidBridge::Select("none"));
    EXPECT_EQ(AndroidBridge::Current()->Name(), "none");

    // Puts another bridge in first, because the slot already holds "none" here and the null would
    // have nothing to displace.
    AndroidBridge::SetCurrent(std::make_shared<tf::AndroidRecorder>());
    AndroidBridge::SetCurrent(nullptr);
    EXPECT_EQ(AndroidBridge::Current()->Name(), "none");
}

TEST_F(AndroidBridgeTest, NoneFailsEveryCall) {
    tf::AndroidNone none;
    const AndroidHandle h{1};
    // Wrapped in lambdas so that each call runs inside EXPECT_THROW and not while the table is
    // built.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetClass", [&] { none.GetClass("android.widget.Toast"); }},
        {"GetStaticInt", [&] { none.GetStaticInt(h, "LENGTH_LONG"); }},
        {"GetStaticString", [&] { none.GetStaticString(h, "ACTION_SEND"); }},
        {"GetStaticObject", [&] { none.GetStaticObject(h, "currentActivity"); }},
        {"NewObject", [&] { none.NewObject("android.content.Intent", {}); }},
        {"Call", [&] { none.Call(h, "show", {}); }},
        {"CallObject", [&] { none.CallObject(h, "setAction", {std::string("x")}); }},
        {"CallStatic", [&] { none.CallStatic(h, "gc", {}); }},
        {"CallStaticObject", [&] { none.CallStaticObject(h, "makeText", {h, std::string("t"), 1}); }},
    };
    for (const auto& [name, call] : calls) EXPECT_THROW(call(), AndroidError) << name;
    none.Release(h);  // must not throw
}

TEST_F(AndroidBridgeTest, ScopedHandleReleasesOnceAndMoves) {
    auto rec = std::make_shared<tf::AndroidRecorder>();
    {
        tf::ScopedAndroidHandle a(rec, rec->GetClass("A"));
        tf::ScopedAndroidHandle b(rec, rec->GetClass("B"));
        tf::ScopedAndroidHandle moved = std::move(a);
        EXPECT_FALSE(a);
        b = std::move(moved);  // releases B, takes A
        EXPECT_EQ(rec->LiveHandles(), 1u);
        // Detach gives up ownership, so b releases nothing at the end of the scope and the
        // explicit Release accounts for A.
        const AndroidHandle raw = b.Detach();
        EXPECT_FALSE(b);
        rec->Release(raw);
    }
    EXPECT_THAT(rec->Calls(), ElementsAre("GetClass(A)", "GetClass(B)", "Release(B)", "Release(A)"));
    EXPECT_EQ(rec->LiveHandles(), 0u);
    EXPECT_EQ(rec->StaleUses(), 0);
}

TEST_F(AndroidBridgeTest, RecorderLabelsArgumentsAndCountsStaleHandles) {
    tf::AndroidRecorder rec;
    rec.ScriptObject("android.widget.Toast", "makeText", "toast");
    // Matches by the label scripted one line up: the object that makeText returns is "toast" here
    // and in the log.
    rec.ScriptFailure("toast", "show", "refused");
    const AndroidHandle cls = rec.GetClass("android.widget.Toast");
    const AndroidHandle toast =
        rec.CallStaticObject(cls, "makeText", {AndroidHandle{}, std::string("a \"b\""), 1, true});
    EXPECT_THROW(rec.Call(toast, "show", {}), AndroidError);
    rec.Release(toast);
    EXPECT_THROW(rec.Call(toast, "show", {}), AndroidError);
    rec.Release(toast);
    rec.Release(cls);
    // A failing call is logged too. The toast was the second handle issued, after the class, so
    // once released it is written as #2; its call and its repeated release make the two stale
    // uses.
    EXPECT_THAT(rec.Calls(), ElementsAre("GetClass(android.widget.Toast)",
                                         "CallStaticObject(android.widget.Toast, makeText, [null, \"a \"b\"\", 1, true])",
                                         "Call(toast, show, [])", "Release(toast)", "Call(<stale #2>, show, [])",
                                         "Release(<stale #2>)", "Release(android.widget.Toast)"));
    EXPECT_EQ(rec.StaleUses(), 2);
    EXPECT_EQ(rec.LiveHandles(), 0u);
}

TEST_F(AndroidBridgeTest, DeviceModelComesFromTheBridgeElseFromSettings) {
    tf::Settings::Override("device", "model", "\"Xiaomi Mi A2\"");
    EXPECT_EQ(tf::Device::Model(), "Xiaomi Mi A2") << "none bridge: the setting stands in";

    auto rec = std::make_shared<tf::AndroidRecorder>();
    rec->ScriptString("android.os.Build", "MODEL", "HUAWEI P20");
    AndroidBridge::SetCurrent(rec);
    EXPECT_EQ(tf::Device::Model(), "HUAWEI P20");
    EXPECT_THAT(rec->Calls(), ElementsAre("GetClass(android.os.Build)", "GetStaticString(android.os.Build, MODEL)",
                                          "Release(android.os.Build)"));
    EXPECT_EQ(rec->LiveHandles(), 0u);

    // The failure wins over the string scripted earlier for the same field, so Model falls back to
    // the setting. No live handle afterwards means the class was released on the failing path as
    // well.
    rec->ScriptFailure("android.os.Build", "MODEL");
    EXPECT_EQ(tf::Device::Model(), "Xiaomi Mi A2");
    EXPECT_EQ(rec->LiveHandles(), 0u);
}

TEST_F(AndroidBridgeTest, StringLiteralArgumentsStayStrings) {
    // A literal must not decay to bool through the variant's converting constructor.
    const tf::AndroidArg arg = "text/plain";
    EXPECT_TRUE(std::holds_alternative<std::string>(arg));
}

}  // namespace
