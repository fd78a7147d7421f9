/*
 * Stands in for a live Java side: calls append a line of text to a log, and answers come from
 * tables filled beforehand by the Script methods. Objects exist only as labels behind numeric
 * handles, and the label of the target, paired with a member name, is the key to scripted failures
 * and values. A bridge call takes the mutex, records itself, throws if a failure is scripted, and
 * only then looks up its answer. Because recording comes first, calls that fail still appear in
 * the log.
 */
#include "platform/android/AndroidRecorder.h"

namespace tf {

// Runs with m_Mutex already held. A null handle is labelled "null" without being counted as stale;
// an id absent from m_Handles adds to m_StaleUses whether or not the caller passes `stale`.
std::string AndroidRecorder::LabelLocked(AndroidHandle handle, bool* stale) {
    if (!handle) return "null";
    auto it = m_Handles.find(handle.id);
    if (it != m_Handles.end()) return it->second;
    ++m_StaleUses;
    if (stale) *stale = true;
    return "<stale #" + std::to_string(handle.id) + ">";
}

// Builds the log line and returns the target as an owned string for later lookups. For op "Call",
// target "window", member "addView" and two handles, one labelled "panel" and one null, the line
// is "Call(window, addView, [panel, null])". A null `args` omits the list, while an empty one
// prints "[]".
std::string AndroidRecorder::Record(std::string op, std::string_view target, std::string_view member,
                                    const AndroidArgs* args) {
    std::string line = std::move(op) + "(" + std::string(target);
    if (!member.empty()) line += ", " + std::string(member);
    if (args) {
        line += ", [";
        for (std::size_t i = 0; i < args->size(); ++i) {
            if (i) line += ", ";
            // Handles are labelled here because that needs m_Handles. A stale handle argument is
            // counted and shown in the log but does not make the call throw, unlike a stale
            // target.
            if (const auto* h = std::get_if<AndroidHandle>(&(*args)[i]))
                line += LabelLocked(*h, nullptr);
            else {
                const std::string one = Describe(AndroidArgs{(*args)[i]});
                line += one.substr(1, one.size() - 2);  // without the brackets
            }
        }
        line += "]";
    }
    m_Calls.push_back(line + ")");
    return std::string(target);
}

// Resolves the target handle to its label, logs the call, then rejects null and stale targets. The
// throws must stay after the logging, or rejected calls would vanish from the log.
std::string AndroidRecorder::Record(std::string op, AndroidHandle target, std::string_view member,
                                    const AndroidArgs* args) {
    bool stale = false;
    const std::string label = LabelLocked(target, &stale);
    Record(std::move(op), label, member, args);
    if (!target) throw AndroidError("android: " + std::string(member) + ": null object");
    if (stale) throw AndroidError("android: " + std::string(member) + ": released or foreign handle " + label);
    return label;
}

// A scripted failure stays in the table after it is thrown, so it repeats on later matching calls.
void AndroidRecorder::FailIfScripted(const std::string& target, std::string_view member) {
    auto it = m_Failures.find(Key(target, std::string(member)));
    if (it != m_Failures.end()) throw AndroidError("android: " + target + "." + std::string(member) + ": " + it->second);
}

// Turns a scripted label, or the fallback when none is scripted, into a new handle. An empty label
// yields a null handle, which is how a script makes a call return null. Repeated calls give
// distinct handles with equal labels, and those share the same scripted answers.
AndroidHandle AndroidRecorder::ObjectAnswer(const std::string& target, std::string_view member,
                                            std::string fallbackLabel) {
    auto it = m_Objects.find(Key(target, std::string(member)));
    std::string label = it != m_Objects.end() ? it->second : std::move(fallbackLabel);
    if (label.empty()) return {};
    // Ids only count upwards, so a released id is not handed out again and its later use is
    // detected as stale.
    const std::uint64_t id = m_NextId++;
    m_Handles.emplace(id, std::move(label));
    return AndroidHandle{id};
}

AndroidHandle AndroidRecorder::GetClass(std::string_view className) {
    std::lock_guard lock(m_Mutex);
    const std::string name = Record("GetClass", className, "", nullptr);
    FailIfScripted(name, "");
    // Skips ObjectAnswer, so a script can make this lookup fail but cannot make it return null.
    const std::uint64_t id = m_NextId++;
    m_Handles.emplace(id, name);
    return AndroidHandle{id};
}

int AndroidRecorder::GetStaticInt(AndroidHandle cls, std::string_view field) {
    std::lock_guard lock(m_Mutex);
    const std::string target = Record("GetStaticInt", cls, field, nullptr);
    FailIfScripted(target, field);
    auto it = m_Ints.find(Key(target, std::string(field)));
    return it != m_Ints.end() ? it->second : 0;
}

std::string AndroidRecorder::GetStaticString(AndroidHandle cls, std::string_view field) {
    std::lock_guard lock(m_Mutex);
    const std::string target = Record("GetStaticString", cls, field, nullptr);
    FailIfScripted(target, field);
    auto it = m_Strings.find(Key(target, std::string(field)));
    return it != m_Strings.end() ? it->second : std::string();
}

AndroidHandle AndroidRecorder::GetStaticObject(AndroidHandle cls, std::string_view field) {
    std::lock_guard lock(m_Mutex);
    const std::string target = Record("GetStaticObject", cls, field, nullptr);
    FailIfScripted(target, field);
    return ObjectAnswer(target, field, std::string(field));
}

AndroidHandle AndroidRecorder::NewObject(std::string_view className, const AndroidArgs& args) {
    std::lock_guard lock(m_Mutex);
    const std::string name = Record("NewObject", className, "", &args);
    // Constructors are scripted under the class name and "<init>", although the log line shows no
    // member.
    FailIfScripted(name, "<init>");
    return ObjectAnswer(name, "<init>", name);
}

void AndroidRecorder::Call(AndroidHandle object, std::string_view method, const AndroidArgs& args) {
    std::lock_guard lock(m_Mutex);
    // Record runs first, as the argument, so its null and stale checks come before any scripted
    // failure.
    FailIfScripted(Record("Call", object, method, &args), method);
}

AndroidHandle AndroidRecorder::CallObject(AndroidHandle object, std::string_view method, const AndroidArgs& args) {
    std::lock_guard lock(m_Mutex);
    const std::string target = Record("CallObject", object, method, &args);
    FailIfScripted(target, method);
    // Without a script the result is labelled with the method name, so later scripts for that
    // object use that name as their target.
    return ObjectAnswer(target, method, std::string(method));
}

void AndroidRecorder::CallStatic(AndroidHandle cls, std::string_view method, const AndroidArgs& args) {
    std::lock_guard lock(m_Mutex);
    FailIfScripted(Record("CallStatic", cls, method, &args), method);
}

AndroidHandle AndroidRecorder::CallStaticObject(AndroidHandle cls, std::string_view method, const AndroidArgs& args) {
    std::lock_guard lock(m_Mutex);
    const std::string target = Record("CallStaticObject", cls, method, &args);
    FailIfScripted(target, method);
    return ObjectAnswer(target, method, std::string(method));
}

// A null handle is ignored and not logged. An unknown id is logged and counted as stale, and the
// erase then does nothing.
void AndroidRecorder::Release(AndroidHandle handle) noexcept {
    if (!handle) return;
    std::lock_guard lock(m_Mutex);
    try {
        m_Calls.push_back("Release(" + LabelLocked(handle, nullptr) + ")");
    } catch (...) {
        // Out of memory while recording: the release itself must still happen.
    }
    m_Handles.erase(handle.id);
}

// Scripting the same target and member again replaces the earlier value, as in the other Script
// methods.
void AndroidRecorder::ScriptInt(std::string target, std::string member, int value) {
    std::lock_guard lock(m_Mutex);
    m_Ints[Key(std::move(target), std::move(member))] = value;
}

void AndroidRecorder::ScriptString(std::string target, std::string member, std::string value) {
    std::lock_guard lock(m_Mutex);
    m_Strings[Key(std::move(target), std::move(member))] = std::move(value);
}

void AndroidRecorder::ScriptObject(std::string target, std::string member, std::string label) {
    std::lock_guard lock(m_Mutex);
    m_Objects[Key(std::move(target), std::move(member))] = std::move(label);
}

void AndroidRecorder::ScriptFailure(std::string target, std::string member, std::string message) {
    std::lock_guard lock(m_Mutex);
    m_Failures[Key(std::move(target), std::move(member))] = std::move(message);
}

std::vector<std::string> AndroidRecorder::Calls() const {
    std::lock_guard lock(m_Mutex);
    return m_Calls;
}

// Clears only the log; handles, scripts and the stale count are kept.
void AndroidRecorder::ClearCalls() {
    std::lock_guard lock(m_Mutex);
    m_Calls.clear();
}

std::size_t AndroidRecorder::LiveHandles() const {
    std::lock_guard lock(m_Mutex);
    return m_Handles.size();
}

int AndroidRecorder::StaleUses() const {
    std::lock_guard lock(m_Mutex);
    return m_StaleUses;
}

}  // namespace tf
