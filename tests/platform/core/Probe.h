/*
 * Gives tests components whose lifecycle hooks append to one shared list, so the order of calls
 * can be compared as text. The early variant inherits the recording and differs in its execution
 * order, while the linking component records nothing and only holds references. Nothing here
 * empties the list, so entries stay until a test clears them.
 */
#pragma once
// Components that record their lifecycle calls as "tag:Hook".

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/ComponentRegistry.h"

namespace tftest {

// The static inside an inline function is one list for the whole program, whichever test file
// asks. It is returned by reference so that callers can clear it.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Probe : public tf::Component {
    TF_COMPONENT(Probe)
public:
    std::string tag = "probe";
    static void Reflect(tf::TypeBuilder<Probe>& t) { t.Field("tag", &Probe::tag); }

protected:
    // The tag is read at the time of the call, so a hook that runs before the tag is set is
    // recorded under "probe".
    void Record(const char* hook) { Calls().push_back(tag + ":" + hook); }
    void OnCreate() override { Record("Create"); }
    void OnEnable() override { Record("Enable"); }
    void OnStart() override { Record("Start"); }
    void OnUpdate() override { Record("Update"); }
    void OnLateUpdate() override { Record("LateUpdate"); }
    void OnPhysicsStep() override { Record("PhysicsStep"); }
    void OnDisable() override { Record("Disable"); }
    void OnQuit() override { Record("Quit"); }
    void OnDestroy() override { Record("Destroy"); }
};

/// Runs before default-order components.
class EarlyProbe : public Probe {
    TF_COMPONENT(EarlyProbe)
public:
    static constexpr int ExecutionOrder = -10;
    // This Reflect hides the one in Probe, so the inherited tag is listed again for this type.
    static void Reflect(tf::TypeBuilder<EarlyProbe>& t) { t.Field("tag", &EarlyProbe::tag); }
};

/// Holds references, for copies and loads that must remap them.
class Linker : public tf::Component {
    TF_COMPONENT(Linker)
public:
    tf::Ref<Probe> child, sibling;
    tf::Ref<tf::SceneObject> other;
    static void Reflect(tf::TypeBuilder<Linker>& t) {
        t.Field("child", &Linker::child);
        t.Field("sibling", &Linker::sibling);
        t.Field("other", &Linker::other);
    }
};

inline void RegisterProbes() {
    tf::ComponentRegistry::Instance().Register<Probe>();
    tf::ComponentRegistry::Instance().Register<EarlyProbe>();
    tf::ComponentRegistry::Instance().Register<Linker>();
}

}  // namespace tftest
