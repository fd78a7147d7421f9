/*
 * Checks AndroidNativeX without a Java VM. Most tests install a recorder as the current bridge: it
 * answers framework calls with scripted results and keeps each call as a line of text, so a test
 * can compare the whole sequence, releases included. Other tests script a failure at one call
 * after another and check that the handles already obtained are given back. The last two replace
 * the recorder, one with no bridge at all and one with the desktop bridge, whose toasts and shares
 * can be inspected.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/AndroidNativeX.h"
#include "platform/android/AndroidDesktop.h"
#include "platform/android/AndroidRecorder.h"
#include "platform/core/Log.h"

namespace {

using Korvo::Utils::AndroidNativeX;
using tf::AndroidBridge;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::string Player(AndroidBridge::PlayerClass);

class AndroidNativeXTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new recorder each time, with no calls, handles or scripted failures. The failure tests
        // rely on this by calling SetUp again in every round.
        rec = std::make_shared<tf::AndroidRecorder>();
        // The last argument is the label under which the returned object appears in later calls:
        // the object from makeText is \"toast\", so showing it is recorded as Call(toast, show,
        // []).
        rec->ScriptObject(Player, "currentActivity", "activity");
        rec->ScriptObject("android.widget.Toast", "makeText", "toast");
        rec->ScriptInt("android.widget.Toast", "LENGTH_SHORT", 0);
        rec->ScriptInt("android.widget.Toast", "LENGTH_LONG", 1);
        rec->ScriptObject("android.content.Intent", "<init>", "intent");
        rec->ScriptString("android.content.Intent", "ACTION_SEND", "android.intent.action.SEND");
        rec->ScriptString("android.content.Intent", "EXTRA_SUBJECT", "android.intent.extra.SUBJECT");
        rec->ScriptString("android.content.Intent", "EXTRA_TEXT", "android.intent.extra.TEXT");
        rec->ScriptObject("android.content.Intent", "createChooser", "chooser");
        AndroidBridge::SetCurrent(rec);
    }
    void TearDown() override { AndroidBridge::SetCurrent(nullptr); }

    // Both counts are needed: a handle released too early would leave nothing live, yet its later
    // use would still be wrong.
    void ExpectAllReleased() const {
        EXPECT_EQ(rec->LiveHandles(), 0u);
        EXPECT_EQ(rec->StaleUses(), 0);
    }

    std::shared_ptr<tf::AndroidRecorder> rec;
};

// The calls of one GetZevraActivity, which gives the player class back before it returns. This
// list is built from Player and must stay below it, because objects at namespace scope are
// initialised in the order they are defined.
const std::vector<std::string> ActivityCalls = {
    "GetClass(" + Player + ")",
    "GetStaticObject(" + Player + ", currentActivity)",
    "Release(" + Player + ")",
};

// Builds the full list for one successful toast: the toast class, the three activity calls, then
// six more. With LENGTH_LONG, 1 and the text Ad loaded, the argument list of makeText becomes
// [activity, \"Ad loaded\", 1]. The releases at the end run in the reverse order of acquisition,
// so reordering the handles in ShowToast changes this list.
std::vector<std::string> ToastCalls(const std::string& field, int duration, const std::string& text) {
    std::vector<std::string> calls = {"GetClass(android.widget.Toast)"};
    calls.insert(calls.end(), ActivityCalls.begin(), ActivityCalls.end());
    calls.insert(calls.end(), {
                                  "GetStaticInt(android.widget.Toast, " + field + ")",
                                  "CallStaticObject(android.widget.Toast, makeText, [activity, \"" + text + "\", " +
                                      std::to_string(duration) + "])",
                                  "Call(toast, show, [])",
                                  "Release(toast)",
                                  "Release(activity)",
                                  "Release(android.widget.Toast)",
                              });
    return calls;
}

TEST_F(AndroidNativeXTest, ShowToastMakesTheFrameworkCalls) {
    // The field tells which constant must be read and the duration which value must reach
    // makeText; the pairs have to match the integers scripted in SetUp.
    struct Case {
        std::string text;
        bool isLong;
        std::string field;
        int duration;
    };
    for (const Case& c : {Case{"Ad loaded", true, "LENGTH_LONG", 1}, Case{"Ad failed", false, "LENGTH_SHORT", 0},
                          Case{"", false, "LENGTH_SHORT", 0}}) {
        // Drops the recorded calls but keeps the scripted answers, as the cases share one
        // recorder.
        rec->ClearCalls();
        AndroidNativeX::ShowToast(c.text, c.isLong);
        EXPECT_THAT(rec->Calls(), ElementsAreArray(ToastCalls(c.field, c.duration, c.text))) << c.text;
        ExpectAllReleased();
    }
}

TEST_F(AndroidNativeXTest, ShowToastStopsWithoutAnActivity) {
    // Replaces the activity scripted by SetUp.
    rec->ScriptObject(Player, "currentActivity", "");
    AndroidNativeX::ShowToast("hello", true);
    std::vector<std::string> expected = {"GetClass(android.widget.Toast)"};
    expected.insert(expected.end(), ActivityCalls.begin(), ActivityCalls.end());
    // The toast class is obtained before the activity is looked up, so it has to be released on
    // this early way out too. No Release(activity) is expected.
    expected.push_back("Release(android.widget.Toast)");
    EXPECT_THAT(rec->Calls(), ElementsAreArray(expected));
    ExpectAllReleased();
}

TEST_F(AndroidNativeXTest, ShowToastSwallowsEveryFailureAndReleasesWhatItHeld) {
    // Each pair is a class or object label and the member that fails on it. The later the failure,
    // the more is held: when show fails, the toast class, the activity and the toast must all be
    // released.
    const std::vector<std::pair<std::string, std::string>> failures = {
        {"android.widget.Toast", ""},          {Player, ""},         {Player, "currentActivity"},
        {"android.widget.Toast", "LENGTH_LONG"}, {"android.widget.Toast", "makeText"}, {"toast", "show"},
    };
    for (const auto& [target, member] : failures) {
        // Starts over with a fresh recorder, otherwise the failure scripted in the previous round
        // would strike first and hide this one.
        SetUp();
        rec->ScriptFailure(target, member);
        tf::LogCapture log;
        EXPECT_NO_THROW(AndroidNativeX::ShowToast("hi", true)) << target << "." << member;
        EXPECT_TRUE(log.Records().empty()) << "failures are dropped without a message";
        ExpectAllReleased();
    }
}

TEST_F(AndroidNativeXTest, GetZevraActivityReleasesThePlayerClassOnEveryPath) {
    {
        // The scoped handle releases the activity at the closing brace, so the count is 1 inside
        // the block and must be 0 right after it.
        tf::ScopedAndroidHandle activity = AndroidNativeX::GetZevraActivity();
        EXPECT_TRUE(activity);
        EXPECT_THAT(rec->Calls(), ElementsAreArray(ActivityCalls));
        EXPECT_EQ(rec->LiveHandles(), 1u) << "only the activity is held by the caller";
    }
    ExpectAllReleased();

    // The class handle is already held when the field read fails, so it must be released while the
    // exception travels out. Unlike ShowToast, this function lets the error reach its caller.
    rec->ScriptFailure(Player, "currentActivity", "no field");
    EXPECT_THROW(AndroidNativeX::GetZevraActivity(), tf::AndroidError);
    ExpectAllReleased();
}

TEST_F(AndroidNativeXTest, ShareAppOffersThePlainTextThroughAChooser) {
    tf::LogCapture log;
    AndroidNativeX::ShareApp(" ", "https://play.example.test/app?id=tidefang");
    // ShareApp holds the player class until the end and looks up the activity only once the intent
    // is filled in. The five releases mirror the order in which the handles were obtained.
    EXPECT_THAT(rec->Calls(),
                ElementsAre("GetClass(android.content.Intent)", "GetClass(" + Player + ")",
                            "NewObject(android.content.Intent, [])",
                            "GetStaticString(android.content.Intent, ACTION_SEND)",
                            "Call(intent, setAction, [\"android.intent.action.SEND\"])",
                            "GetStaticString(android.content.Intent, EXTRA_SUBJECT)",
                            "Call(intent, putExtra, [\"android.intent.extra.SUBJECT\", \" \"])",
                            "GetStaticString(android.content.Intent, EXTRA_TEXT)",
                            "Call(intent, putExtra, [\"android.intent.extra.TEXT\", "
                            "\"https://play.example.test/app?id=tidefang\"])",
                            "Call(intent, setType, [\"text/plain\"])",
                            "GetStaticObject(" + Player + ", currentActivity)",
                            "CallStaticObject(android.content.Intent, createChooser, [intent, \"Share Via\"])",
                            "Call(activity, startActivity, [chooser])", "Release(chooser)", "Release(activity)",
                            "Release(intent)", "Release(" + Player + ")", "Release(android.content.Intent)"));
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "Share Working!"), 1);
    ExpectAllReleased();
}

TEST_F(AndroidNativeXTest, ShareAppSwallowsEveryFailureAndReleasesWhatItHeld) {
    const std::vector<std::pair<std::string, std::string>> failures = {
        {"android.content.Intent", ""},         {Player, ""},
        {"android.content.Intent", "<init>"},   {"android.content.Intent", "ACTION_SEND"},
        {"intent", "putExtra"},                 {"intent", "setType"},
        {Player, "currentActivity"},            {"android.content.Intent", "createChooser"},
        {"activity", "startActivity"},
    };
    // The warning is expected in every round, even when the first GetClass fails, so it says
    // nothing about whether the share went through.
    for (const auto& [target, member] : failures) {
        SetUp();
        rec->ScriptFailure(target, member);
        tf::LogCapture log;
        EXPECT_NO_THROW(AndroidNativeX::ShareApp("s", "https://x.test")) << target << "." << member;
        EXPECT_EQ(log.Records().size(), 1u) << "only the warning";
        ExpectAllReleased();
    }
}

TEST_F(AndroidNativeXTest, OffAndroidNothingHappensButTheWarning) {
    // With no current bridge, ShowToast is silent and ShareApp only logs, so the single record
    // below comes from ShareApp. GetZevraActivity throws instead.
    AndroidBridge::SetCurrent(nullptr);
    tf::LogCapture log;
    EXPECT_NO_THROW(AndroidNativeX::ShowToast("hi", false));
    EXPECT_NO_THROW(AndroidNativeX::ShareApp(" ", "https://x.test"));
    EXPECT_THROW(AndroidNativeX::GetZevraActivity(), tf::AndroidError);
    // Asserted rather than expected, because the next lines index the first record.
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.Records()[0].level, tf::LogLevel::Warning);
    EXPECT_EQ(log.Records()[0].message, "Share Working!");
}

TEST_F(AndroidNativeXTest, OnTheDesktopToastsShowAndSharesReachTheClipboard) {
    auto desktop = std::make_shared<tf::AndroidDesktop>();
    double now = 10.0;
    // The clock stands still at 10.0, which makes the expiry times exact: 10.0 + 3.5 = 13.5 for
    // the long toast and 10.0 + 2.0 = 12.0 for the short one.
    desktop->SetClock([&now] { return now; });
    AndroidBridge::SetCurrent(desktop);
    std::vector<std::string> clipboard;
    // The hook is static and refers to the local clipboard vector, so it must be removed before
    // that vector goes away; the last line of the test does this.
    tf::AndroidDesktop::SetClipboardHook([&](const std::string& text) { clipboard.push_back(text); });

    AndroidNativeX::ShowToast("Rewarded ad not ready", true);
    AndroidNativeX::ShowToast("", false);
    const auto toasts = desktop->ActiveToasts();
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].text, "Rewarded ad not ready");
    EXPECT_DOUBLE_EQ(toasts[0].expiresAt, 13.5);
    EXPECT_DOUBLE_EQ(toasts[1].expiresAt, 12.0);

    AndroidNativeX::ShareApp(" ", "https://play.example.test/app");
    // Only the shared text goes to the clipboard; the title and subject are found in the share
    // record.
    EXPECT_THAT(clipboard, ElementsAre("https://play.example.test/app"));
    ASSERT_EQ(desktop->Shares().size(), 1u);
    EXPECT_EQ(desktop->Shares()[0].title, "Share Via");
    EXPECT_EQ(desktop->Shares()[0].subject, " ");
    EXPECT_EQ(desktop->LiveHandles(), 0u);
    tf::AndroidDesktop::SetClipboardHook({});
}

}  // namespace
