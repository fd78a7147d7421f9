/*
 * Checks the JNI bridge from both sides: what C++ gets back or catches, and what the Java classes
 * saw. The Journal class is the window on the Java side, holding the text of the calls made, a
 * count of live objects and a switch that makes a named call fail. Each test starts with a new
 * bridge and a cleared journal. Each one ends with the check that no handle is left and no Java
 * exception is pending, so a test must release what it obtains.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/android/AndroidJni.h"
#include "platform/android/Device.h"
#include "platform/android/JavaVm.h"

namespace {

using tf::AndroidError;
using tf::AndroidHandle;
using tf::test::JavaExceptionPending;
using ::testing::HasSubstr;

// Runs over a real VM with stand-in framework classes (tests/platform/android/java).
class AndroidJniTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = std::make_shared<tf::AndroidJni>(tf::test::JavaVm());
        journal = bridge->GetClass("org.tidefang.standin.Journal");
        // The text is a static field of the Java class, so a new bridge on the same VM does not
        // empty it, and the exact comparison of Journal() would see entries from earlier tests.
        bridge->CallStatic(journal, "clear", {});
    }
    void TearDown() override {
        // The fixture's own handle goes first, so that the count of 0 below speaks for the handles
        // of the test.
        bridge->Release(journal);
        EXPECT_EQ(bridge->LiveHandles(), 0u);
        EXPECT_FALSE(JavaExceptionPending());
        tf::AndroidBridge::SetCurrent(nullptr);
    }

    std::string Journal() { return bridge->GetStaticString(journal, "text"); }
    /// Stand-in objects (toasts, intents) still reachable from anywhere, our references included.
    int LiveStandIns() {
        // Must run before live is read: an object that nothing refers to is still counted until it
        // has been collected.
        bridge->CallStatic(journal, "collect", {});
        return bridge->GetStaticInt(journal, "live");
    }
    AndroidHandle Activity() {
        // Scoped, so the class is released even if the field read throws. The returned handle is
        // made before that release and belongs to the caller.
        tf::ScopedAndroidHandle host(bridge, bridge->GetClass(tf::AndroidBridge::PlayerClass));
        return bridge->GetStaticObject(host.Get(), "currentActivity");
    }

    std::shared_ptr<tf::AndroidJni> bridge;
    AndroidHandle journal;
};

TEST_F(AndroidJniTest, ReadsStaticFieldsOfEachKind) {
    const AndroidHandle fields = bridge->GetClass("org.tidefang.standin.Fields");
    EXPECT_EQ(bridge->GetStaticInt(fields, "count"), 42);
    EXPECT_EQ(bridge->GetStaticString(fields, "name"), "stand-in");
    EXPECT_EQ(bridge->GetStaticString(fields, "nothing"), "");
    const AndroidHandle thing = bridge->GetStaticObject(fields, "thing");
    EXPECT_TRUE(thing);
    // Nothing is released for this result: a null object comes back as an empty handle and takes
    // no place in the live count checked in TearDown.
    EXPECT_FALSE(bridge->GetStaticObject(fields, "none"));
    bridge->Release(thing);
    bridge->Release(fields);

    // The device check's read: a nested class by its binary name.
    const AndroidHandle version = bridge->GetClass("android.os.Build$VERSION");
    EXPECT_EQ(bridge->GetStaticInt(version, "SDK_INT"), 27);
    bridge->Release(version);
}

TEST_F(AndroidJniTest, FailuresBecomeErrorsAndLeaveNoExceptionPending) {
    const AndroidHandle fields = bridge->GetClass("org.tidefang.standin.Fields");
    const AndroidHandle toastClass = bridge->GetClass("android.widget.Toast");
    // Looking the class up succeeds without running its initialiser, which fails at the first
    // field read below. The VM reports ExceptionInInitializerError for that first attempt and
    // NoClassDefFoundError for later ones, so VALUE can be used for one case per VM.
    const AndroidHandle broken = bridge->GetClass("org.tidefang.standin.Broken");
    const AndroidHandle activity = Activity();
    const AndroidHandle released = bridge->GetClass("android.os.Build");
    bridge->Release(released);

    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"missing class", [&] { bridge->GetClass("org.tidefang.standin.Missing"); },
         "java.lang.ClassNotFoundException: org.tidefang.standin.Missing"},
        {"missing field", [&] { bridge->GetStaticInt(fields, "missing"); }, "java.lang.NoSuchFieldException"},
        {"String as int", [&] { bridge->GetStaticInt(fields, "name"); }, "not an int field"},
        {"int as String", [&] { bridge->GetStaticString(fields, "count"); }, "not a String field"},
        {"int as object", [&] { bridge->GetStaticObject(fields, "count"); }, "not an object field"},
        {"instance field", [&] { bridge->GetStaticInt(fields, "instanceValue"); }, "not a static field"},
        {"failing initialiser", [&] { bridge->GetStaticInt(broken, "VALUE"); }, "ExceptionInInitializerError"},
        {"no fitting method", [&] { bridge->CallStaticObject(toastClass, "makeText", {1}); },
         "android.widget.Toast.makeText: no public static method matching [1]"},
        {"instance method called static", [&] { bridge->CallStatic(activity, "startActivity", {AndroidHandle{}}); },
         "not a class handle"},
        {"void method for an object", [&] { bridge->CallStaticObject(journal, "clear", {}); }, "returns no object"},
        {"no public constructor", [&] { bridge->NewObject("android.widget.Toast", {}); }, "no public constructor"},
        {"released handle", [&] { bridge->GetStaticString(released, "MODEL"); }, "released or foreign handle"},
        {"null target", [&] { bridge->Call(AndroidHandle{}, "show", {}); }, "null object"},
        {"Java exception",
         [&] {
             // Arms the failure from the Java side, so startActivity itself throws. The intent is
             // scoped because that exception leaves the lambda before any explicit release could
             // run.
             bridge->CallStatic(journal, "failOn", {std::string("Activity.startActivity")});
             tf::ScopedAndroidHandle intent(bridge, bridge->NewObject("android.content.Intent", {}));
             bridge->Call(activity, "startActivity", {intent.Get()});
         },
         "java.lang.IllegalStateException: Activity.startActivity refused"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const AndroidError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.name;
        }
        // Checked after each case and not once at the end, since most JNI functions must not be
        // called while an exception is pending and a leftover one would spoil the next case.
        EXPECT_FALSE(JavaExceptionPending()) << c.name;
    }
    for (AndroidHandle h : {fields, toastClass, broken, activity}) bridge->Release(h);
    // The failing calls had arguments and targets too, such as the intent of the last case. A
    // count of 0 shows that no error path kept a reference to one.
    EXPECT_EQ(LiveStandIns(), 0);
}

TEST_F(AndroidJniTest, OverloadsResolveToTheClosestFit) {
    const AndroidHandle toastClass = bridge->GetClass("android.widget.Toast");
    const AndroidHandle intentClass = bridge->GetClass("android.content.Intent");
    const AndroidHandle activity = Activity();
    const AndroidHandle intent = bridge->NewObject("android.content.Intent", {std::string("go")});
    // The same method name with a string or an int in second place has to reach two different
    // overloads, one taking text and one a resource number.
    for (const AndroidHandle made : {bridge->CallStaticObject(toastClass, "makeText", {activity, std::string("x"), 1}),
                                     bridge->CallStaticObject(toastClass, "makeText", {activity, 5, 0})})
        bridge->Release(made);
    bridge->Call(intent, "putExtra", {std::string("k"), std::string("v")});
    // The int and the bool go to separate overloads, although C++ would convert one to the other
    // without complaint.
    bridge->Call(intent, "putExtra", {std::string("k"), 3});
    bridge->Call(intent, "putExtra", {std::string("k"), true});
    // An empty handle fits an object parameter as null. The chooser that comes back is dropped by
    // CallStatic, so there is no handle to release.
    bridge->CallStatic(intentClass, "createChooser", {AndroidHandle{}, std::string("t")});
    // Written by the Java methods themselves, so each line names the overload that really ran and
    // the values it received.
    EXPECT_EQ(Journal(),
              "new Intent(\"go\")\n"
              "Toast.makeText(Activity, \"x\", 1)\n"
              "Toast.makeText(Activity, resource 5, 0)\n"
              "Intent.putExtra(\"k\", \"v\")\n"
              "Intent.putExtra(\"k\", int 3)\n"
              "Intent.putExtra(\"k\", boolean true)\n"
              "Intent.createChooser(null, \"t\")\n");
    for (AndroidHandle h : {toastClass, intentClass, activity, intent}) bridge->Release(h);
}

TEST_F(AndroidJniTest, StringsCrossIntact) {
    // The length is counted in Java, in UTF-16 units. It guards against an error on the way in
    // that the way back happens to undo, which comparing the returned text alone would miss.
    struct Case {
        std::string sent;
        std::string back;
        int utf16Length;
    };
    // JNI's modified UTF-8 differs from the standard form for the zero character and for
    // characters outside the BMP, and both are covered. The shark counts 2 units, the space 1 and
    // the word 5, making 8. The accented word has 7 units but 11 bytes. The string with a zero
    // inside needs its explicit length of 3, or it would end after the first letter.
    const std::vector<Case> cases = {
        {"plain", "plain", 5},
        {"Ünïcødé", "Ünïcødé", 7},
        {"\xF0\x9F\xA6\x88 shark", "\xF0\x9F\xA6\x88 shark", 8},  // outside the BMP: a surrogate pair
        {std::string("a\0b", 3), std::string("a\0b", 3), 3},
        {"bad \xFF end", "bad \xEF\xBF\xBD end", 9},  // invalid UTF-8 becomes U+FFFD
        {"", "", 0},
    };
    for (const Case& c : cases) {
        bridge->CallStatic(journal, "echo", {c.sent});
        EXPECT_EQ(bridge->GetStaticString(journal, "last"), c.back);
        EXPECT_EQ(bridge->GetStaticInt(journal, "lastLength"), c.utf16Length) << c.back;
    }
}

TEST_F(AndroidJniTest, ObjectsAreFreedOnceTheirHandlesAreReleasedOnEveryPath) {
    const AndroidHandle toastClass = bridge->GetClass("android.widget.Toast");
    const AndroidHandle activity = Activity();
    for (int i = 0; i < 50; ++i) {
        const AndroidHandle toast = bridge->CallStaticObject(toastClass, "makeText", {activity, std::string("t"), 0});
        // Arms a failure in the 25 odd rounds, so both the normal and the throwing path of show
        // are followed by the same release. The catch is empty because the outcome does not matter
        // here, just what stays alive.
        if (i % 2) bridge->CallStatic(journal, "failOn", {std::string("Toast.show")});
        try {
            bridge->Call(toast, "show", {});
        } catch (const AndroidError&) {
        }
        bridge->Release(toast);
        // Builder methods answer the intent itself: the dropped result must not keep it alive.
        const AndroidHandle intent = bridge->NewObject("android.content.Intent", {});
        bridge->Call(intent, "setType", {std::string("text/plain")});
        bridge->Release(intent);
    }
    EXPECT_EQ(LiveStandIns(), 0);

    // The check sees a reference that is still held.
    const AndroidHandle held = bridge->NewObject("android.content.Intent", {});
    // Rules out a counter stuck at 0, which would pass the check above as well.
    EXPECT_EQ(LiveStandIns(), 1);
    bridge->Release(held);
    bridge->Release(held);  // a second release is ignored
    EXPECT_EQ(LiveStandIns(), 0);
    bridge->Release(toastClass);
    bridge->Release(activity);
}

TEST_F(AndroidJniTest, ThreadsNotAttachedToTheVmCanCall) {
    const AndroidHandle version = bridge->GetClass("android.os.Build$VERSION");
    int sdk = 0;
    // A JNI environment belongs to one thread, so the bridge has to obtain one for the worker. The
    // handle was made on the test's thread and is both used and released here, so it must be valid
    // across threads.
    std::thread worker([&] {
        sdk = bridge->GetStaticInt(version, "SDK_INT");
        bridge->Release(version);
    });
    // The join also makes the worker's write to sdk visible here, and it must come before TearDown
    // counts the handles.
    worker.join();
    EXPECT_EQ(sdk, 27);
}

TEST_F(AndroidJniTest, DeviceModelReadsBuildModel) {
    // Device::Model reads through the current bridge. Its class handle has to be released again,
    // or the live count in TearDown would not be 0.
    tf::AndroidBridge::SetCurrent(bridge);
    EXPECT_EQ(tf::Device::Model(), "HUAWEI P20");
}

}  // namespace
