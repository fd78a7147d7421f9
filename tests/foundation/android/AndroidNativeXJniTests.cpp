/*
 * Runs ShowToast and ShareApp through a JNI bridge into a real Java VM and compares the text left
 * in a journal with the exact calls expected. The fixture makes its bridge the current one, which
 * is how the code under test reaches Java without being handed anything. The tests then steer the
 * Java side through static calls: whether there is an activity, and which member is to fail. After
 * each test the teardown checks that no Java object, bridge handle or pending exception remains.
 */
#include <gtest/gtest.h>

#include "foundation/AndroidNativeX.h"
#include "platform/android/AndroidJni.h"
#include "platform/android/JavaVm.h"

namespace {

using Korvo::Utils::AndroidNativeX;
using tf::AndroidHandle;

// The game functions over a real VM: the stand-in framework classes journal what they are asked.
class AndroidNativeXJniTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = std::make_shared<tf::AndroidJni>(tf::test::JavaVm());
        tf::AndroidBridge::SetCurrent(bridge);
        journal = bridge->GetClass("org.tidefang.standin.Journal");
        host = bridge->GetClass(tf::AndroidBridge::PlayerClass);
        // The journal is static state of a Java class, not of this fixture, so it is emptied
        // before each test.
        bridge->CallStatic(journal, "clear", {});
        bridge->CallStatic(host, "setActivity", {true});
    }
    void TearDown() override {
        // Collection comes before the count is read, so that an object merely waiting to be
        // collected is not taken for one still referenced.
        bridge->CallStatic(journal, "collect", {});
        EXPECT_EQ(bridge->GetStaticInt(journal, "live"), 0) << "a toast or intent is still referenced";
        // The fixture's own two class handles must go before the check for zero; whatever is left
        // then was kept by the code under test.
        bridge->Release(journal);
        bridge->Release(host);
        EXPECT_EQ(bridge->LiveHandles(), 0u);
        EXPECT_FALSE(tf::test::JavaExceptionPending());
        tf::AndroidBridge::SetCurrent(nullptr);
    }

    std::string Journal() { return bridge->GetStaticString(journal, "text"); }
    // Arming a member also leaves the previously armed one working: the exception test expects
    // Toast.makeText to succeed again once Toast.show is armed.
    void FailOn(const std::string& member) { bridge->CallStatic(journal, "failOn", {member}); }

    std::shared_ptr<tf::AndroidJni> bridge;
    AndroidHandle journal;
    AndroidHandle host;
};

TEST_F(AndroidNativeXJniTest, ShowToastMakesAndShowsAToast) {
    struct Case {
        std::string text;
        bool isLong;
        std::string journal;
    };
    const std::vector<Case> cases = {
        {"Ad loaded", true, "Toast.makeText(Activity, \"Ad loaded\", 1)\nToast.show(\"Ad loaded\", 1)\n"},
        {"Ad failed", false, "Toast.makeText(Activity, \"Ad failed\", 0)\nToast.show(\"Ad failed\", 0)\n"},
        {"", false, "Toast.makeText(Activity, \"\", 0)\nToast.show(\"\", 0)\n"},
    };
    for (const Case& c : cases) {
        // The journal only grows, so without this the second case would be compared with the lines
        // of both.
        bridge->CallStatic(journal, "clear", {});
        AndroidNativeX::ShowToast(c.text, c.isLong);
        EXPECT_EQ(Journal(), c.journal);
    }
}

TEST_F(AndroidNativeXJniTest, ShowToastWithoutAnActivityDoesNothing) {
    // Overrides the activity that SetUp provided. The empty journal shows that not even
    // Toast.makeText was reached.
    bridge->CallStatic(host, "setActivity", {false});
    AndroidNativeX::ShowToast("hello", true);
    EXPECT_EQ(Journal(), "");
}

TEST_F(AndroidNativeXJniTest, JavaExceptionsAreDroppedAndNothingIsKept) {
    // The journal is deliberately not cleared between rounds here: the check at the end reads all
    // six attempts, one after another.
    for (const char* member : {"Toast.makeText", "Toast.show"}) {
        FailOn(member);
        EXPECT_NO_THROW(AndroidNativeX::ShowToast("x", false)) << member;
        EXPECT_FALSE(tf::test::JavaExceptionPending()) << member;
    }
    // Ordered by how far ShareApp gets. The putExtra round stops at the first of its two extras,
    // so its part of the journal has the SUBJECT line but no TEXT line. A failing call still
    // writes its own line, which is therefore the last of its round.
    for (const char* member : {"Intent.<init>", "Intent.putExtra", "Intent.createChooser", "Activity.startActivity"}) {
        FailOn(member);
        EXPECT_NO_THROW(AndroidNativeX::ShareApp(" ", "https://x.test")) << member;
        EXPECT_FALSE(tf::test::JavaExceptionPending()) << member;
    }
    // Each attempt stopped at its failing call.
    EXPECT_EQ(Journal(),
              "Toast.makeText(Activity, \"x\", 0)\n"
              "Toast.makeText(Activity, \"x\", 0)\nToast.show(\"x\", 0)\n"
              "new Intent()\n"
              "new Intent()\nIntent.setAction(\"android.intent.action.SEND\")\n"
              "Intent.putExtra(\"android.intent.extra.SUBJECT\", \" \")\n"
              "new Intent()\nIntent.setAction(\"android.intent.action.SEND\")\n"
              "Intent.putExtra(\"android.intent.extra.SUBJECT\", \" \")\n"
              "Intent.putExtra(\"android.intent.extra.TEXT\", \"https://x.test\")\nIntent.setType(\"text/plain\")\n"
              "Intent.createChooser(Intent, \"Share Via\")\n"
              "new Intent()\nIntent.setAction(\"android.intent.action.SEND\")\n"
              "Intent.putExtra(\"android.intent.extra.SUBJECT\", \" \")\n"
              "Intent.putExtra(\"android.intent.extra.TEXT\", \"https://x.test\")\nIntent.setType(\"text/plain\")\n"
              "Intent.createChooser(Intent, \"Share Via\")\n"
              "Activity.startActivity(Intent[android.intent.action.CHOOSER title=\"Share Via\" target=Intent["
              "android.intent.action.SEND type=text/plain android.intent.extra.SUBJECT=\" \" "
              "android.intent.extra.TEXT=\"https://x.test\"]])\n");
}

TEST_F(AndroidNativeXJniTest, ShareAppStartsAPlainTextChooser) {
    AndroidNativeX::ShareApp(" ", "https://play.example.test/app?id=tidefang");
    // The last line prints the intent nested in the chooser, which proves that the type and both
    // extras were on it when the activity was started.
    EXPECT_EQ(Journal(),
              "new Intent()\n"
              "Intent.setAction(\"android.intent.action.SEND\")\n"
              "Intent.putExtra(\"android.intent.extra.SUBJECT\", \" \")\n"
              "Intent.putExtra(\"android.intent.extra.TEXT\", \"https://play.example.test/app?id=tidefang\")\n"
              "Intent.setType(\"text/plain\")\n"
              "Intent.createChooser(Intent, \"Share Via\")\n"
              "Activity.startActivity(Intent[android.intent.action.CHOOSER title=\"Share Via\" target=Intent["
              "android.intent.action.SEND type=text/plain android.intent.extra.SUBJECT=\" \" "
              "android.intent.extra.TEXT=\"https://play.example.test/app?id=tidefang\"]])\n");
}

}  // namespace
