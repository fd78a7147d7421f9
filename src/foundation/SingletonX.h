#pragma once
// Scene singletons: components of which the game wants exactly one live instance.
//
// `Instance()` finds the registered instance, else the first active one in the loaded scenes,
// else makes one on a new object named after the class. Each concrete class calls
// `CreateInstance(dontDestroy)` first thing in its OnCreate: a later duplicate destroys its whole
// object, and with `dontDestroy` the survivor outlives scene loads. Once the application quits,
// `Instance()` yields null. Main thread only.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace Korvo::Utils {

template <class T>
class SingletonX : public tf::Component {
public:
    /// The one instance, made on demand; null once the application is quitting.
    static T* Instance() {
        if (ShuttingDown()) return nullptr;
        if (!m_Instance) m_Instance.Reset(tf::FindFirst<T>());
        if (!m_Instance) {
            tf::SceneObject& object = tf::CreateObject(std::string(T::StaticTypeName));
            // Attaching runs the component's creation step, which registers it before this store.
            m_Instance.Reset(object.AddComponent<T>());
        }
        return m_Instance.Get();
    }

protected:
    /// True when the instance that Instance() yields is another object than this one.
    bool InstanceAlreadyExists() const { return Instance() != static_cast<const T*>(this); }

    void CreateInstance(bool dontDestroy) {
        if (!m_Instance) {
            m_Instance.Reset(static_cast<T*>(this));
        } else if (InstanceAlreadyExists()) {
            tf::Destroy(&GetSceneObject());  // a duplicate goes, object and all, at the end of the frame
            return;
        }
        if (dontDestroy) tf::KeepAcrossScenes(GetSceneObject());
    }

    void OnQuit() override { m_ShuttingDownRun = tf::Runtime::Current().RunId(); }

private:
    // Quitting is per run of the runtime: a test's next Runtime is a new application run.
    static bool ShuttingDown() {
        return m_ShuttingDownRun != 0 && tf::Runtime::Exists() && m_ShuttingDownRun == tf::Runtime::Current().RunId();
    }

    static inline tf::Ref<T> m_Instance;
    static inline unsigned long m_ShuttingDownRun = 0;
};

}  // namespace Korvo::Utils
