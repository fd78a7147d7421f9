// Required references: a component that starts without one logs one error naming every one it
// lacks and stays inert.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

// Checks what marking a field Required does when a component starts and when its type is
// registered. The fixture registers Needy and loads it from a small scene with varying settings;
// its two counters tell a component that ran from one that stayed inert. The remaining component
// types are registered only inside the last test, which expects each of them to be refused.
class Needy : public tf::Component {
    TF_COMPONENT(Needy)
public:
    tf::Ref<tf::SceneObject> target;
    tf::Ref<tf::SceneObject> spare;
    tf::Ref<tf::Transform> anchor;
    int starts = 0;
    int updates = 0;

    static void Reflect(tf::TypeBuilder<Needy>& t) {
        // The order of these calls is the order of the names in the error, so with both missing it
        // ends in "target anchor".
        t.Field("target", &Needy::target).Required();
        t.Field("spare", &Needy::spare);
        t.Field("anchor", &Needy::anchor).Required();
    }

protected:
    void OnStart() override { ++starts; }
    void OnUpdate() override { ++updates; }
};

// A plain number has no unset state to look for, so Required on it is refused at registration.
class NeedsANumber : public tf::Component {
    TF_COMPONENT(NeedsANumber)
public:
    float speed = 1;
    static void Reflect(tf::TypeBuilder<NeedsANumber>& t) { t.Field("speed", &NeedsANumber::speed).Required(); }
};

// The field is a reference, but it sits in a record instead of directly in a component, and that
// alone gets it refused.
struct Leash {
    tf::Ref<tf::SceneObject> to;
    static void Reflect(tf::RecordBuilder<Leash>& r) { r.Field("to", &Leash::to).Required(); }
};

// Marks nothing as required itself; registering it fails because of the record type its field
// holds.
class HoldsALeash : public tf::Component {
    TF_COMPONENT(HoldsALeash)
public:
    Leash leash;
    static void Reflect(tf::TypeBuilder<HoldsALeash>& t) { t.Field("leash", &HoldsALeash::leash); }
};

class Required : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::ComponentRegistry::Instance().Register<Needy>();
    }
    // The settings land right after the type's value, so they must be empty or begin with a comma.
    // "@a" and "@b" refer to the two bare objects by id.
    static std::string Scene(const std::string& settings) {
        return R"({"objects": [{"id": "a"}, {"id": "b"},
                   {"id": "n", "name": "Needs", "components": [{"type": "Needy")" + settings + "}]}]}";
    }
    Needy& TheNeedy() const { return *runtime->FindById("n")->GetComponent<Needy>(); }
};

TEST_F(Required, AComponentMissingAReferenceLogsOneLineNamingThemAndStaysInert) {
    const struct {
        const char* what;
        std::string settings;
        const char* destroyFirst;  ///< an object destroyed before the first frame, or null
        const char* missing;       ///< null: it starts
    } cases[] = {
        {"everything set", R"(, "target": "@a", "anchor": "@b")", nullptr, nullptr},
        {"an optional one left out", R"(, "target": "@a", "anchor": "@b", "spare": null)", nullptr, nullptr},
        {"one left null", R"(, "target": null, "anchor": "@b")", nullptr, "target"},
        {"both left out, in declaration order", "", nullptr, "target anchor"},
        {"its target destroyed before it starts", R"(, "target": "@a", "anchor": "@b")", "a", "target"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tf::LogCapture log;
        LoadScene(Scene(c.settings));
        // Has to come before the first frame. The reference was good when the scene loaded, so
        // this case passes only if the check is made at the start and sees destroyed objects as
        // missing.
        if (c.destroyFirst) runtime->DestroyNow(*runtime->FindById(c.destroyFirst));
        Frames(3);
        Needy& needy = TheNeedy();
        if (!c.missing) {
            EXPECT_FALSE(needy.LacksRequired());
            EXPECT_EQ(needy.starts, 1);
            // Three frames give three updates, so the first update comes in the same frame as the
            // start.
            EXPECT_EQ(needy.updates, 3);
            EXPECT_EQ(log.Count(tf::LogLevel::Error, "setting not set"), 0);
            continue;
        }
        EXPECT_TRUE(needy.LacksRequired());
        EXPECT_EQ(needy.starts, 0);
        EXPECT_EQ(needy.updates, 0);
        // Counted first without the names, so that a second error listing other settings would
        // show up as well.
        ASSERT_EQ(log.Count(tf::LogLevel::Error, "setting not set"), 1);
        EXPECT_EQ(log.Count(tf::LogLevel::Error, std::string("Needy on \"Needs\": setting not set: ") + c.missing), 1);
    }
}

TEST_F(Required, AnInertComponentStaysInertWhenSwitchedOffAndOnAndItsReferenceArrives) {
    tf::LogCapture log;
    LoadScene(Scene(R"(, "anchor": "@b")"));
    Frames(1);
    Needy& needy = TheNeedy();
    // Fills the gap only after the start was refused; neither this nor the switching below may
    // earn a second try.
    needy.target.Reset(runtime->FindById("a"));
    needy.SetEnabled(false);
    needy.SetEnabled(true);
    Frames(3);
    EXPECT_TRUE(needy.LacksRequired());
    EXPECT_EQ(needy.starts, 0);
    EXPECT_EQ(needy.updates, 0);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "setting not set"), 1) << "the error is said once";
}

TEST_F(Required, OnlyAComponentsReferenceCanBeRequired) {
    const struct {
        const char* what;
        // Register is a template, so each row carries its own call as a lambda without captures,
        // which converts to a plain function pointer.
        void (*registerIt)();
        const char* path;
        const char* message;
    } cases[] = {
        {"a number", [] { tf::ComponentRegistry::Instance().Register<NeedsANumber>(); }, "speed",
         "only a reference can be required"},
        {"a record's reference", [] { tf::ComponentRegistry::Instance().Register<HoldsALeash>(); }, "to",
         "a record's setting cannot be required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.registerIt();
            // Reached only if registering did not throw.
            ADD_FAILURE() << "registered";
        } catch (const tf::FieldError& e) {
            // The path is the field's name within its own type: "to" for the record, without the
            // "leash" that holds it.
            EXPECT_EQ(e.path, c.path);
            EXPECT_EQ(e.message, c.message);
        }
    }
}

}  // namespace
}  // namespace tftest
