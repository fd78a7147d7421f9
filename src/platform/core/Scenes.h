#pragma once
// Scenes: the scene list (assets/scenes/list.json), loading by name or index, background loads.

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace tf {

class Transform;

/// A loaded scene: its objects' roots in authoring order.
struct Scene {
    std::string name;
    int index = -1;  ///< place in the scene list; -1 for a file outside it
    std::filesystem::path file;
    std::vector<Transform*> roots;
    bool keptAcrossScenes = false;  ///< the scene that holds objects kept across scene loads
};

struct SceneInfo {
    std::string name;
    int index = -1;
};

/// A scene loaded in the background: the file is read and checked on a worker thread, then the
/// scene replaces the loaded ones at the start of the frame after `allowActivation` is true.
/// In deterministic runs the read never shows before a frame the inputs fix: the first question
/// asked of the operation (IsDone, Progress, Failed, Error) waits for the read, and an allowed
/// load activates at the start of the next frame, waiting for the read if need be.
class SceneLoad : public AsyncOperation {
public:
    /// While false the load waits at progress 0.9 once the file is read.
    bool allowActivation = true;

    /// True once the scene is active, or once the load has failed (see Failed()).
    bool IsDone() const override;
    /// 0 while reading, 0.9 once read (and while activation is held back), 1 when the scene is
    /// active; a failed load keeps the value it had reached.
    float Progress() const override;
    bool Failed() const;
    std::string Error() const;
    const std::string& SceneName() const { return m_Name; }

private:
    friend class Runtime;
    mutable std::mutex m_Mutex;
    std::string m_Name;
    int m_Index = -1;
    std::filesystem::path m_File;
    std::shared_ptr<const void> m_Document;  // the parsed file, ready to instantiate
    bool m_Read = false;
    bool m_Done = false;
    std::string m_Error;
    void AwaitRead() const;
    bool m_WaitForRead = false;     // deterministic runs: questions wait for the read
    mutable bool m_Observed = false;  // a question waited for the read (main thread only)
    std::future<void> m_Reader;
};

class Scenes {
public:
    /// Replaces every loaded scene by `name` from the scene list, after the current frame.
    static void Load(std::string_view name);
    static void Load(int index);
    /// Loads the active scene again from its own file, after the current frame (a restart).
    static void Reload();
    /// A name outside the scene list gives an operation that has already failed (never null).
    static std::shared_ptr<SceneLoad> LoadInBackground(std::string_view name);
    /// The scene new objects go to: the last one loaded.
    static SceneInfo Active();
    static int SceneCount();
    /// -1 when the name is not in the list.
    static int IndexOf(std::string_view name);
    static std::string NameOf(int index);
    /// Names of the loaded scenes, the kept-objects scene last when it holds objects.
    static std::vector<std::string> LoadedNames();
};

}  // namespace tf
