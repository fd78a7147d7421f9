#pragma once
// A bridge for tests: records every call as one line of text and answers from a script.
//
// Handles carry labels: a class is labelled with its name, an object with the label scripted for
// the call that produced it, else with the member that produced it ("currentActivity",
// "makeText") or, for NewObject, the class name. Lines read
//   GetClass(android.widget.Toast)
//   GetStaticInt(android.widget.Toast, LENGTH_LONG)
//   CallStaticObject(android.widget.Toast, makeText, [activity, "hi", 1])
//   Call(toast, show, [])
//   Release(toast)
// Answers are looked up by the target's label and the member (the class name and "" for GetClass,
// the class name and "<init>" for NewObject). Unscripted reads give 0, "" or a fresh object.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/android/AndroidBridge.h"

namespace tf {

class AndroidRecorder final : public AndroidBridge {
public:
    std::string_view Name() const override { return "recorder"; }
    AndroidHandle GetClass(std::string_view className) override;
    int GetStaticInt(AndroidHandle cls, std::string_view field) override;
    std::string GetStaticString(AndroidHandle cls, std::string_view field) override;
    AndroidHandle GetStaticObject(AndroidHandle cls, std::string_view field) override;
    AndroidHandle NewObject(std::string_view className, const AndroidArgs& args) override;
    void Call(AndroidHandle object, std::string_view method, const AndroidArgs& args) override;
    AndroidHandle CallObject(AndroidHandle object, std::string_view method, const AndroidArgs& args) override;
    void CallStatic(AndroidHandle cls, std::string_view method, const AndroidArgs& args) override;
    AndroidHandle CallStaticObject(AndroidHandle cls, std::string_view method, const AndroidArgs& args) override;
    void Release(AndroidHandle handle) noexcept override;

    void ScriptInt(std::string target, std::string member, int value);
    void ScriptString(std::string target, std::string member, std::string value);
    /// The object a static field read, object call or NewObject gives: labelled `label`, or null
    /// when `label` is empty.
    void ScriptObject(std::string target, std::string member, std::string label);
    /// Makes every later call on (target, member) throw AndroidError with `message` (after it
    /// was recorded).
    void ScriptFailure(std::string target, std::string member, std::string message = "scripted failure");

    /// Every call so far, oldest first.
    std::vector<std::string> Calls() const;
    void ClearCalls();
    /// Handles issued and not yet released.
    std::size_t LiveHandles() const;
    /// Releases of, and calls on, handles that were already released or never issued.
    int StaleUses() const;

private:
    using Key = std::pair<std::string, std::string>;

    std::string LabelLocked(AndroidHandle handle, bool* stale);
    std::string Record(std::string op, AndroidHandle target, std::string_view member, const AndroidArgs* args);
    std::string Record(std::string op, std::string_view target, std::string_view member, const AndroidArgs* args);
    void FailIfScripted(const std::string& target, std::string_view member);
    AndroidHandle ObjectAnswer(const std::string& target, std::string_view member, std::string fallbackLabel);

    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Calls;
    std::map<std::uint64_t, std::string> m_Handles;
    std::uint64_t m_NextId = 1;
    int m_StaleUses = 0;
    std::map<Key, int> m_Ints;
    std::map<Key, std::string> m_Strings;
    std::map<Key, std::string> m_Objects;
    std::map<Key, std::string> m_Failures;
};

}  // namespace tf
