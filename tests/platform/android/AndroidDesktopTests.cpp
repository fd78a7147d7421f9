/*
 * Drives the desktop bridge the way calling code does: look up a class by name, make objects, call
 * methods by name, release each handle. The fixture helpers wrap the two common flows, showing a
 * toast and sharing text, and the tests then read the effects back as active toasts, recorded
 * shares, log lines and clipboard text. Time comes from a field of the fixture, so expiry is
 * tested without waiting. The clipboard hook and the settings overrides are static and are cleared
 * after each test, while the bridge itself is new for each one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/android/AndroidDesktop.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace {

using tf::AndroidDesktop;
using tf::AndroidError;
using tf::AndroidHandle;
using ::testing::HasSubstr;

class AndroidDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads the field each time the bridge asks, so a test moves time on by
        // assigning now.
        desktop.SetClock([this] { return now; });
    }
    // The hooks set by the tests capture a local vector by reference. Clearing the hook keeps a
    // later share from writing to a vector that is gone.
    void TearDown() override {
        AndroidDesktop::SetClipboardHook({});
        tf::Settings::Reset();
    }

    // The caller owns the returned handle. The host class is released at once, as the activity
    // handle stays usable without it.
    AndroidHandle Activity() {
        const AndroidHandle host = desktop.GetClass(tf::AndroidBridge::PlayerClass);
        const AndroidHandle activity = desktop.GetStaticObject(host, "currentActivity");
        desktop.Release(host);
        return activity;
    }

    // Releases its handles straight after show. The toast must still be listed until it expires,
    // so the bridge cannot tie its display to the handle.
    void ShowToast(const std::string& text, int duration) {
        const AndroidHandle cls = desktop.GetClass("android.widget.Toast");
        const AndroidHandle activity = Activity();
        const AndroidHandle toast = desktop.CallStaticObject(cls, "makeText", {activity, text, duration});
        desktop.Call(toast, "show", {});
        for (AndroidHandle h : {toast, activity, cls}) desktop.Release(h);
    }

    /// Starts a SEND intent of `type`, through a chooser titled `title` unless that is empty.
    void Share(const std::string& type, const std::string& title) {
        const AndroidHandle cls = desktop.GetClass("android.content.Intent");
        const AndroidHandle intent = desktop.NewObject("android.content.Intent", {});
        desktop.Call(intent, "setAction", {desktop.GetStaticString(cls, "ACTION_SEND")});
        desktop.Call(intent, "putExtra", {desktop.GetStaticString(cls, "EXTRA_SUBJECT"), std::string("subject")});
        desktop.Call(intent, "putExtra", {desktop.GetStaticString(cls, "EXTRA_TEXT"), std::string("https://x.test/a")});
        desktop.Call(intent, "setType", {type});
        // With an empty title, start is the very handle of the intent, so the loops below release
        // it twice. The repeat has to be harmless, and the live count must still come to 0.
        AndroidHandle start = intent;
        if (!title.empty()) start = desktop.CallStaticObject(cls, "createChooser", {intent, title});
        const AndroidHandle activity = Activity();
        // A refused share has to release its handles before the error goes on to the test, or the
        // final LiveHandles check there would count them.
        try {
            desktop.Call(activity, "startActivity", {start});
        } catch (...) {
            for (AndroidHandle h : {activity, start, intent, cls}) desktop.Release(h);
            throw;
        }
        for (AndroidHandle h : {activity, start, intent, cls}) desktop.Release(h);
    }

    AndroidDesktop desktop;
    // The starting time: a short toast shown now ends at 102.0, a long one at 103.5.
    double now = 100.0;
};

TEST_F(AndroidDesktopTest, ToastsStayForTheirDurationAndAreLogged) {
    tf::LogCapture log;
    const AndroidHandle cls = desktop.GetClass("android.widget.Toast");
    const int shortLength = desktop.GetStaticInt(cls, "LENGTH_SHORT");
    const int longLength = desktop.GetStaticInt(cls, "LENGTH_LONG");
    desktop.Release(cls);

    ShowToast("short one", shortLength);
    ShowToast("long one", longLength);
    ShowToast("", 7);  // any other duration is the short one
    EXPECT_EQ(log.Count(tf::LogLevel::Info, "android: toast (long): long one"), 1);
    EXPECT_EQ(log.Count("android: toast (short): short one"), 1);

    // Asks the bridge anew on each call, so the same helper shows the list shrink as now moves on.
    auto texts = [this] {
        std::vector<std::string> out;
        for (const auto& t : desktop.ActiveToasts()) out.push_back(t.text);
        return out;
    };
    EXPECT_THAT(texts(), ::testing::ElementsAre("short one", "long one", ""));
    EXPECT_DOUBLE_EQ(desktop.ActiveToasts()[1].expiresAt, 103.5);
    now = 101.999;
    EXPECT_EQ(texts().size(), 3u);
    // A toast is gone at the very moment it expires: all three are there at 101.999, and at 102.0
    // both short ones have left. The empty one leaves with them, which shows that duration 7
    // counted as short.
    now = 102.0;
    EXPECT_THAT(texts(), ::testing::ElementsAre("long one"));
    now = 103.5;
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(desktop.LiveHandles(), 0u);
}

TEST_F(AndroidDesktopTest, PlainTextShareReachesLogClipboardAndShares) {
    std::vector<std::string> clipboard;
    AndroidDesktop::SetClipboardHook([&](const std::string& text) { clipboard.push_back(text); });
    tf::LogCapture log;

    Share("text/plain", "Share Via");
    Share("text/plain", "");  // started directly, without a chooser
    EXPECT_THAT(clipboard, ::testing::ElementsAre("https://x.test/a", "https://x.test/a"));
    ASSERT_EQ(desktop.Shares().size(), 2u);
    EXPECT_EQ(desktop.Shares()[0].title, "Share Via");
    EXPECT_EQ(desktop.Shares()[0].subject, "subject");
    EXPECT_EQ(desktop.Shares()[1].title, "");
    // One match for two shares: the title is part of the line, so the share started without a
    // chooser does not fit this text.
    EXPECT_EQ(log.Count("android: share \"Share Via\": https://x.test/a"), 1);

    // Nothing here receives images: refused as on a device, and the clipboard is left alone.
    EXPECT_THROW(Share("image/png", "Share Via"), AndroidError);
    EXPECT_EQ(clipboard.size(), 2u);
    EXPECT_EQ(desktop.Shares().size(), 2u);
    EXPECT_EQ(desktop.LiveHandles(), 0u);
}

TEST_F(AndroidDesktopTest, DeviceFactsComeFromSettings) {
    const AndroidHandle version = desktop.GetClass("android.os.Build$VERSION");
    const AndroidHandle build = desktop.GetClass("android.os.Build");
    // Unset settings read as 0 and an empty string instead of failing.
    EXPECT_EQ(desktop.GetStaticInt(version, "SDK_INT"), 0);
    EXPECT_EQ(desktop.GetStaticString(build, "MODEL"), "");
    // The class handles were taken before the overrides, yet the new values show, so settings are
    // read at each field access. Text values carry their own quotes inside the string, which the
    // bridge does not hand on.
    tf::Settings::Override("device", "sdk", "27");
    tf::Settings::Override("device", "model", "\"HUAWEI P20\"");
    EXPECT_EQ(desktop.GetStaticInt(version, "SDK_INT"), 27);
    EXPECT_EQ(desktop.GetStaticString(build, "MODEL"), "HUAWEI P20");
    // A negative level is refused with an error and not passed to the caller, unlike the 0 of an
    // unset one.
    tf::Settings::Override("device", "sdk", "-3");
    EXPECT_THROW(desktop.GetStaticInt(version, "SDK_INT"), AndroidError);
    desktop.Release(version);
    desktop.Release(build);
}

TEST_F(AndroidDesktopTest, MisuseFailsWithWhatWasWrong) {
    const AndroidHandle toastClass = desktop.GetClass("android.widget.Toast");
    const AndroidHandle intentClass = desktop.GetClass("android.content.Intent");
    const AndroidHandle activity = Activity();
    // A class the bridge knows, so the lookup succeeds and the later failure is due to the release
    // alone.
    const AndroidHandle released = desktop.GetClass("android.os.Build");
    desktop.Release(released);

    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    // The two bad makeText calls fail at different stages. A string in place of the context fits
    // no signature, so the error lists the arguments; a null handle does fit as an object and is
    // refused afterwards for being null. The lambdas hold the handles by reference, so these must
    // stay unreleased until the loop is done.
    const std::vector<Case> cases = {
        {"unknown class", [&] { desktop.GetClass("android.app.AlertDialog"); }, "class not found: android.app.AlertDialog"},
        {"unknown field", [&] { desktop.GetStaticInt(toastClass, "LENGTH_FOREVER"); }, "android.widget.Toast.LENGTH_FOREVER"},
        {"string field as int", [&] { desktop.GetStaticInt(intentClass, "ACTION_SEND"); }, "no static int field"},
        {"field of an object", [&] { desktop.GetStaticInt(activity, "LENGTH_LONG"); }, "not a class handle"},
        {"wrong argument types", [&] { desktop.CallStaticObject(toastClass, "makeText", {std::string("t"), 1}); },
         "no method matching [\"t\", 1]"},
        {"null context", [&] { desktop.CallStaticObject(toastClass, "makeText", {AndroidHandle{}, std::string("t"), 0}); },
         "null object"},
        {"static call on an object", [&] { desktop.CallStaticObject(activity, "makeText", {}); }, "not a class handle"},
        {"no object result", [&] { desktop.CallObject(activity, "startActivity", {AndroidHandle{}}); }, "returns no object"},
        {"null target", [&] { desktop.Call(AndroidHandle{}, "show", {}); }, "null object"},
        {"released handle", [&] { desktop.GetStaticString(released, "MODEL"); }, "released or foreign handle"},
        {"no constructor", [&] { desktop.NewObject("android.widget.Toast", {}); }, "no public constructor"},
        {"unknown method", [&] { desktop.Call(activity, "finish", {}); }, "android.app.Activity.finish"},
    };
    // Just AndroidError is caught here, so any other exception type fails the test. The message is
    // compared as a part of the text, leaving the bridge free to add context around it.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const AndroidError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.name;
        }
    }
    for (AndroidHandle h : {toastClass, intentClass, activity}) desktop.Release(h);
    EXPECT_EQ(desktop.LiveHandles(), 0u);
}

TEST_F(AndroidDesktopTest, ChooserKeepsTheIntentAsItWasWhenMade) {
    std::vector<std::string> clipboard;
    AndroidDesktop::SetClipboardHook([&](const std::string& text) { clipboard.push_back(text); });
    const AndroidHandle cls = desktop.GetClass("android.content.Intent");
    const AndroidHandle intent = desktop.NewObject("android.content.Intent", {std::string("android.intent.action.SEND")});
    // setAction answers the intent itself, as the framework's builder methods do.
    const AndroidHandle same = desktop.CallObject(intent, "setType", {std::string("text/plain")});
    // Written through the handle that setType returned, and the chooser made from the first handle
    // carries it: both lead to one intent.
    desktop.Call(same, "putExtra", {std::string("android.intent.extra.TEXT"), std::string("first")});
    const AndroidHandle chooser = desktop.CallStaticObject(cls, "createChooser", {intent, std::string("t")});
    // Comes after createChooser, so it changes the intent but not the chooser. The clipboard gets
    // "first"; a chooser that merely pointed at the intent would deliver "later".
    desktop.Call(intent, "putExtra", {std::string("android.intent.extra.TEXT"), std::string("later")});
    const AndroidHandle activity = Activity();
    desktop.Call(activity, "startActivity", {chooser});
    EXPECT_THAT(clipboard, ::testing::ElementsAre("first"));
    for (AndroidHandle h : {cls, intent, same, chooser, activity}) desktop.Release(h);
    EXPECT_EQ(desktop.LiveHandles(), 0u);
}

}  // namespace
