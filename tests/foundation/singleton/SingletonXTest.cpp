// Scene singletons: lookup, creation on demand, duplicates, survival across scenes, quitting.

#include <gtest/gtest.h>

#include "foundation/SingletonX.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using Korvo::Utils::SingletonX;

/// Survives scene loads and, like the audio manager, builds its parts only when it is the one.
class Keeper : public SingletonX<Keeper> {
    TF_COMPONENT(Keeper)
public:
    int parts = 0;
    int state = 0;
    static void Reflect(tf::TypeBuilder<Keeper>& t) { t.Field("state", &Keeper::state); }

protected:
    void OnCreate() override {
        // Must come before the check on the next line: a Keeper can tell that it is a duplicate
        // only after it has tried to claim the place. The true passed here is what separates it
        // from Local, and the tests expect Keeper to outlive a scene load.
        CreateInstance(true);
        if (!InstanceAlreadyExists()) parts = 2;
    }
};

/// Lives and dies with its scene.
class Local : public SingletonX<Local> {
    TF_COMPONENT(Local)
public:
    int tag = 0;
    static void Reflect(tf::TypeBuilder<Local>& t) { t.Field("tag", &Local::tag); }

protected:
    void OnCreate() override { CreateInstance(false); }
};

/// Reads the singletons from its own creation step, before the scene's copies have run theirs.
class Asker : public tf::Component {
    TF_COMPONENT(Asker)
public:
    // Lower values run first, so this step comes before those of Local and Keeper. Neither has
    // called CreateInstance by then, and Instance() has to find them by searching the scene.
    static constexpr int ExecutionOrder = -100;
    Local* sawLocal = nullptr;
    Keeper* sawKeeper = nullptr;

protected:
    void OnCreate() override {
        sawLocal = Local::Instance();
        sawKeeper = Keeper::Instance();
    }
};

/// Asks for a singleton while the application is shutting down.
class LateAsker : public tf::Component {
    TF_COMPONENT(LateAsker)
public:
    // Static so that the answer can still be read once shutdown has destroyed the component. It
    // starts as true, so a false also proves that OnDestroy ran.
    static inline bool gotOne = true;

protected:
    void OnDestroy() override { gotOne = Local::Instance() != nullptr; }
};

class Singletons : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        auto& r = tf::ComponentRegistry::Instance();
        // Scene text names components by type, so each class is registered before a test loads a
        // scene. ANewRunStartsAfresh calls SetUp a second time, which repeats these registrations.
        r.Register<Keeper>();
        r.Register<Local>();
        r.Register<Asker>();
        r.Register<LateAsker>();
    }
};

TEST_F(Singletons, TheFirstOfTwoInOneSceneIsKeptAndTheDuplicateGoesAtTheEndOfTheFrame) {
    LoadScene(R"({"objects": [
        {"id": "first", "components": [{"type": "Keeper", "state": 1}]},
        {"id": "second", "components": [{"type": "Keeper", "state": 2}]}]})");
    Keeper* kept = Keeper::Instance();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->state, 1);
    EXPECT_EQ(kept->parts, 2);
    // Valid only until the next frame, which removes the object that holds it.
    auto* duplicate = runtime->FindById("second")->GetComponent<Keeper>();
    EXPECT_EQ(duplicate->parts, 0) << "a duplicate builds nothing";
    EXPECT_NE(runtime->FindById("second"), nullptr) << "removed at the end of the frame";
    Frames(1);
    EXPECT_EQ(runtime->FindById("second"), nullptr);
    EXPECT_EQ(Keeper::Instance(), kept);
}

TEST_F(Singletons, InstanceMakesAnObjectNamedAfterTheClassWhenNoneExists) {
    LoadScene(R"({"objects": []})");
    Local* made = Local::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneObject().Name(), "Local");
    EXPECT_TRUE(made->GetSceneObject().ActiveSelf());
    EXPECT_EQ(Local::Instance(), made);
    // One object after two calls: the second Instance() returned the first one's object and added
    // nothing.
    EXPECT_EQ(runtime->AllObjects().size(), 1u);
}

TEST_F(Singletons, InstanceFromAnEarlierCreationStepFindsTheSceneCopy) {
    LoadScene(R"({"objects": [
        {"id": "asker", "components": [{"type": "Asker"}]},
        {"id": "local", "components": [{"type": "Local", "tag": 7}]},
        {"id": "keeper", "components": [{"type": "Keeper"}]}]})");
    auto* asker = runtime->FindById("asker")->GetComponent<Asker>();
    // Comparing pointers shows that the lookup found the scene's copy; one made on demand would
    // have another address.
    EXPECT_EQ(asker->sawLocal, runtime->FindById("local")->GetComponent<Local>());
    EXPECT_EQ(asker->sawKeeper, runtime->FindById("keeper")->GetComponent<Keeper>());
    EXPECT_EQ(asker->sawKeeper->parts, 2) << "the found copy keeps itself when its own creation step runs";
    // Removal of duplicates waits for the end of a frame, so a Keeper that took itself for a
    // duplicate after the early lookup would be gone after this one.
    Frames(1);
    EXPECT_NE(runtime->FindById("keeper"), nullptr);
    LoadScene(R"({"objects": []})", "Next");
    ASSERT_NE(runtime->FindById("keeper"), nullptr) << "marked to survive scene loads";
    EXPECT_EQ(Keeper::Instance(), runtime->FindById("keeper")->GetComponent<Keeper>());
}

TEST_F(Singletons, AfterASceneChangeTheDestroyedInstanceIsNotYielded) {
    LoadScene(R"({"objects": [{"id": "local", "components": [{"type": "Local", "tag": 1}]}]})");
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    tf::Ref<Local> first(Local::Instance());
    LoadScene(R"({"objects": [{"id": "local", "components": [{"type": "Local", "tag": 2}]}]})", "Second");
    EXPECT_FALSE(first);
    ASSERT_NE(Local::Instance(), nullptr);
    EXPECT_EQ(Local::Instance()->tag, 2) << "found by searching the new scene";
    LoadScene(R"({"objects": []})", "Third");
    ASSERT_NE(Local::Instance(), nullptr);
    // Zero is the member's default and differs from the 1 and 2 of the loaded copies, so neither
    // of those can be the one returned.
    EXPECT_EQ(Local::Instance()->tag, 0) << "made anew";
}

TEST_F(Singletons, ASurvivorKeepsItsStateAndLaterCopiesRemoveThemselves) {
    LoadScene(R"({"objects": [{"id": "keeper", "components": [{"type": "Keeper", "state": 1}]}]})");
    Keeper* kept = Keeper::Instance();
    // Differs from both loaded values, 1 and 9, so a reload or a takeover by the later copy would
    // show.
    kept->state = 42;
    LoadScene(R"({"objects": [{"id": "keeper2", "components": [{"type": "Keeper", "state": 9}]}]})", "Second");
    Frames(1);
    EXPECT_EQ(Keeper::Instance(), kept);
    EXPECT_EQ(kept->state, 42);
    EXPECT_EQ(runtime->FindById("keeper2"), nullptr);
    EXPECT_EQ(tf::Scenes::LoadedNames(), (std::vector<std::string>{"Second", "KeepAcrossScenes"}));
}

TEST_F(Singletons, QuittingStopsInstanceFromYieldingOrCreating) {
    LoadScene(R"({"objects": [{"id": "local", "components": [{"type": "Local"}]},
                              {"id": "late", "components": [{"type": "LateAsker"}]}]})");
    // Makes sure an instance exists before shutdown, so the nulls below come from quitting and not
    // from an empty scene.
    ASSERT_NE(Local::Instance(), nullptr);
    // Reset because a static keeps its value from any earlier shutdown in the same process.
    LateAsker::gotOne = true;
    runtime->Shutdown();
    EXPECT_FALSE(LateAsker::gotOne) << "shutdown code cannot make a fresh singleton";
    EXPECT_EQ(Local::Instance(), nullptr);
    EXPECT_TRUE(runtime->AllObjects().empty());
}

TEST_F(Singletons, ANewRunStartsAfresh) {
    LoadScene(R"({"objects": [{"id": "local", "components": [{"type": "Local"}]}]})");
    runtime->Shutdown();
    EXPECT_EQ(Local::Instance(), nullptr);
    // Run by hand to get a second runtime within one test; the framework's own TearDown then pairs
    // with the second SetUp.
    TearDown();
    SetUp();
    // The test loads no scene after the restart, so a non-null result means that creation on
    // demand works again after quitting.
    EXPECT_NE(Local::Instance(), nullptr);
}

}  // namespace
}  // namespace tftest
