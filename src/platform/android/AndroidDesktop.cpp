/*
 * Emulates a few Android framework classes in memory, so that code using the bridge can show
 * toasts, build and share intents and vibrate on a desktop. A handle is an id that m_Handles maps
 * to a shared Emulated object. The call functions lock m_Mutex, resolve the handle and leave the
 * work to Invoke; those that return an object issue a new handle for its result. Toasts, shares
 * and vibrations are kept in lists that can be queried. Shared text is carried out of Invoke and
 * given to the clipboard hook once the lock is released.
 */
#include "platform/android/AndroidDesktop.h"

#include <chrono>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace tf {

namespace {

constexpr std::string_view ToastClass = "android.widget.Toast";
constexpr std::string_view IntentClass = "android.content.Intent";
constexpr std::string_view BuildClass = "android.os.Build";
constexpr std::string_view VersionClass = "android.os.Build$VERSION";
constexpr std::string_view ActivityClass = "android.app.Activity";

// The framework's values, so that code tested here passes the same numbers and strings as on a device.
constexpr int LengthShort = 0;
constexpr int LengthLong = 1;
// GetStaticString hands out these same constants that startActivity later compares, so an intent
// built from the static fields is recognised.
constexpr std::string_view ActionSend = "android.intent.action.SEND";
constexpr std::string_view ActionChooser = "android.intent.action.CHOOSER";
constexpr std::string_view ExtraSubject = "android.intent.extra.SUBJECT";
constexpr std::string_view ExtraText = "android.intent.extra.TEXT";

// The hook belongs to the whole process rather than to one bridge, so it has a mutex of its own.
// Function-local statics are built at first use, which makes both usable from other static
// initialisers.
std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(const std::string&)>& Hook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// Being noreturn, it can end a function that returns a value without a return statement after it.
[[noreturn]] void Fail(std::string_view owner, std::string_view member, std::string_view reason) {
    throw AndroidError("android: " + std::string(owner) + "." + std::string(member) + ": " + std::string(reason));
}

// Argument kinds: 'i' int, 'b' bool, 's' string, 'o' object handle (null included).
bool Fits(const AndroidArgs& args, std::string_view kinds) {
    // Checked first, so that indexing `kinds` below stays in range.
    if (args.size() != kinds.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Nothing is converted between kinds: a handle, "Hi" and 1 fit "osi", but with true in
        // place of 1 they do not.
        const bool ok = (kinds[i] == 'i' && std::holds_alternative<int>(args[i])) ||
                        (kinds[i] == 'b' && std::holds_alternative<bool>(args[i])) ||
                        (kinds[i] == 's' && std::holds_alternative<std::string>(args[i])) ||
                        (kinds[i] == 'o' && std::holds_alternative<AndroidHandle>(args[i]));
        if (!ok) return false;
    }
    return true;
}

// Takes no handles: std::get would throw std::bad_variant_access instead of an AndroidError, so
// putExtra checks the kinds beforehand.
std::string Scalar(const AndroidArg& arg) {
    if (const int* i = std::get_if<int>(&arg)) return std::to_string(*i);
    if (const bool* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    return std::get<std::string>(arg);
}

}  // namespace

// One structure serves every kind of object, and `kind` says which fields have a meaning. It also
// tells a class from its instance: a handle to the Activity class and the running activity have
// the same className.
struct AndroidDesktop::Emulated {
    enum class Kind { Class, Activity, Toast, Intent, Vibrator };
    Kind kind = Kind::Class;
    std::string className;

    // Toast
    std::string text;
    bool isLong = false;

    // Intent; a chooser holds a copy of its target, as the framework parcels it.
    std::string action;
    std::string type;
    std::map<std::string, std::string, std::less<>> extras;
    // Null for an intent that is no chooser, and for a chooser made with a null target.
    std::shared_ptr<Emulated> target;
};

// One activity lives as long as the bridge, and every "currentActivity" handle leads to it.
AndroidDesktop::AndroidDesktop() : m_Activity(std::make_shared<Emulated>()) {
    m_Activity->kind = Emulated::Kind::Activity;
    m_Activity->className = ActivityClass;
    // The default clock counts seconds from here and is steady, so changing the system time
    // neither prolongs nor cuts short a toast.
    const auto start = std::chrono::steady_clock::now();
    m_Clock = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

AndroidDesktop::~AndroidDesktop() = default;

// Expects m_Mutex to be held. A null object gives a null handle and no table entry. Each call uses
// up a new id, even for an object that already has one, so every handle needs its own Release, and
// an old id does not come to mean a newer object.
AndroidHandle AndroidDesktop::Issue(ObjectPtr object) {
    if (!object) return {};
    const std::uint64_t id = m_NextId++;
    m_Handles.emplace(id, std::move(object));
    return AndroidHandle{id};
}

// Expects m_Mutex to be held. `what` serves only the error text. The returned pointer shares
// ownership, so the object outlives its table entry while a call is using it.
AndroidDesktop::ObjectPtr AndroidDesktop::Resolve(AndroidHandle handle, std::string_view what) const {
    if (!handle) throw AndroidError("android: " + std::string(what) + ": null object");
    auto it = m_Handles.find(handle.id);
    if (it == m_Handles.end())
        throw AndroidError("android: " + std::string(what) + ": released or foreign handle #" + std::to_string(handle.id));
    return it->second;
}

AndroidHandle AndroidDesktop::GetClass(std::string_view className) {
    if (className != ToastClass && className != IntentClass && className != BuildClass &&
        className != VersionClass && className != PlayerClass && className != ActivityClass)
        throw AndroidError("android: class not found: " + std::string(className));
    // Each call makes a separate class object, so two handles to one class compare unequal and are
    // released separately.
    auto cls = std::make_shared<Emulated>();
    cls->className = className;
    std::lock_guard lock(m_Mutex);
    return Issue(std::move(cls));
}

// The common first step of the static getters, which hold m_Mutex around it. It refuses a handle
// to an instance, such as a toast.
AndroidDesktop::ObjectPtr AndroidDesktop::Field(AndroidHandle cls, std::string_view field) const {
    ObjectPtr c = Resolve(cls, field);
    if (c->kind != Emulated::Kind::Class) Fail(c->className, field, "not a class handle");
    return c;
}

int AndroidDesktop::GetStaticInt(AndroidHandle cls, std::string_view field) {
    std::string owner;
    {
        std::lock_guard lock(m_Mutex);
        const ObjectPtr c = Field(cls, field);
        // Copied so that the name can still be used after the lock is gone.
        owner = c->className;
        if (owner == ToastClass && field == "LENGTH_SHORT") return LengthShort;
        if (owner == ToastClass && field == "LENGTH_LONG") return LengthLong;
    }
    if (owner == VersionClass && field == "SDK_INT") {
        // Settings can log; read it outside the lock.
        const long long sdk = Settings::GetInt("device", "sdk", 0);
        // Checked before narrowing to int: a setting of 34 gives 34, a missing one gives the
        // default 0, and -1 is refused.
        if (sdk < 0 || sdk > std::numeric_limits<int>::max()) Fail(owner, field, "device.sdk out of range");
        return static_cast<int>(sdk);
    }
    Fail(owner, field, "no static int field");
}

std::string AndroidDesktop::GetStaticString(AndroidHandle cls, std::string_view field) {
    std::string owner;
    {
        std::lock_guard lock(m_Mutex);
        owner = Field(cls, field)->className;
    }
    if (owner == IntentClass && field == "ACTION_SEND") return std::string(ActionSend);
    if (owner == IntentClass && field == "ACTION_CHOOSER") return std::string(ActionChooser);
    if (owner == IntentClass && field == "EXTRA_SUBJECT") return std::string(ExtraSubject);
    if (owner == IntentClass && field == "EXTRA_TEXT") return std::string(ExtraText);
    if (owner == BuildClass && field == "MODEL") return Settings::GetString("device", "model", "");
    Fail(owner, field, "no static String field");
}

AndroidHandle AndroidDesktop::GetStaticObject(AndroidHandle cls, std::string_view field) {
    std::lock_guard lock(m_Mutex);
    const ObjectPtr c = Field(cls, field);
    if (c->className == PlayerClass && field == "currentActivity") return Issue(m_Activity);
    Fail(c->className, field, "no static object field");
}

AndroidHandle AndroidDesktop::NewObject(std::string_view className, const AndroidArgs& args) {
    if (className != IntentClass) {
        // A known class without a constructor here gets a different error from an unknown name.
        if (className == ToastClass || className == BuildClass || className == VersionClass ||
            className == PlayerClass || className == ActivityClass)
            Fail(className, "<init>", "no public constructor for " + Describe(args));
        throw AndroidError("android: class not found: " + std::string(className));
    }
    auto intent = std::make_shared<Emulated>();
    intent->kind = Emulated::Kind::Intent;
    intent->className = IntentClass;
    // The emulated constructors take either one string, the action, or nothing, which leaves the
    // action empty.
    if (Fits(args, "s")) intent->action = std::get<std::string>(args[0]);
    else if (!args.empty()) Fail(className, "<init>", "no constructor matching " + Describe(args));
    // Only issuing the handle needs the lock; nobody else can reach the new intent before that.
    std::lock_guard lock(m_Mutex);
    return Issue(std::move(intent));
}

// Carries out every static and instance method, choosing by the target's kind and the method name,
// and expects m_Mutex to be held. Null is returned by methods without a result. `clipboardText` is
// set only by a successful share.
AndroidDesktop::ObjectPtr AndroidDesktop::Invoke(const ObjectPtr& target, bool isStatic, std::string_view method,
                                                 const AndroidArgs& args, std::optional<std::string>* clipboardText) {
    using Kind = Emulated::Kind;
    const std::string& owner = target->className;
    const bool isClass = target->kind == Kind::Class;
    if (isStatic != isClass) Fail(owner, method, isStatic ? "not a class handle" : "not a static method");
    // Declared to return ObjectPtr so that `return noMatch();` compiles, although Fail always
    // throws.
    auto noMatch = [&]() -> ObjectPtr { Fail(owner, method, "no method matching " + Describe(args)); };

    if (isClass && owner == ToastClass && method == "makeText") {
        if (!Fits(args, "osi")) return noMatch();
        // Resolve throws on a null handle, so a toast cannot be made without a context.
        const ObjectPtr context = Resolve(std::get<AndroidHandle>(args[0]), "android.widget.Toast.makeText");
        if (context->kind != Kind::Activity) Fail(owner, method, "the context is not a Context");
        auto toast = std::make_shared<Emulated>();
        toast->kind = Kind::Toast;
        toast->className = ToastClass;
        toast->text = std::get<std::string>(args[1]);
        // As on a device: any duration other than LENGTH_LONG shows for the short time.
        toast->isLong = std::get<int>(args[2]) == LengthLong;
        return toast;
    }
    if (isClass && owner == IntentClass && method == "createChooser") {
        if (!Fits(args, "os")) return noMatch();
        const AndroidHandle targetHandle = std::get<AndroidHandle>(args[0]);
        auto chooser = std::make_shared<Emulated>();
        chooser->kind = Kind::Intent;
        chooser->className = IntentClass;
        chooser->action = ActionChooser;
        chooser->extras.emplace("android.intent.extra.TITLE", std::get<std::string>(args[1]));
        // A null target is accepted here and refused only when the chooser is started.
        if (targetHandle) {
            const ObjectPtr inner = Resolve(targetHandle, "android.content.Intent.createChooser");
            if (inner->kind != Kind::Intent) Fail(owner, method, "the target is not an Intent");
            // Later changes to the original do not reach the chooser: a setType made after
            // createChooser has no effect on what is shared. The original handle may also be
            // released early.
            chooser->target = std::make_shared<Emulated>(*inner);
        }
        return chooser;
    }
    if (target->kind == Kind::Toast && method == "show") {
        if (!args.empty()) return noMatch();
        const double now = m_Clock();
        // Expired toasts are dropped whenever a new one is shown, which keeps the list from
        // growing without end.
        std::erase_if(m_Toasts, [now](const Toast& t) { return t.expiresAt <= now; });
        m_Toasts.push_back({target->text, target->isLong, now + (target->isLong ? LongToastSeconds : ShortToastSeconds)});
        Log::Info("android: toast (" + std::string(target->isLong ? "long" : "short") + "): " + target->text);
        return nullptr;
    }
    if (target->kind == Kind::Intent && (method == "setAction" || method == "setType")) {
        if (!Fits(args, "s")) return noMatch();
        (method == "setAction" ? target->action : target->type) = std::get<std::string>(args[0]);
        // Returns the same intent so that calls can be chained. CallObject issues a further handle
        // for it, which the caller must release besides the first; Call issues none.
        return target;
    }
    if (target->kind == Kind::Intent && method == "putExtra") {
        if (!Fits(args, "ss") && !Fits(args, "si") && !Fits(args, "sb")) return noMatch();
        // Ints and booleans are stored as text, so 3 becomes "3", and a repeated key replaces the
        // earlier value.
        target->extras[std::get<std::string>(args[0])] = Scalar(args[1]);
        return target;
    }
    if (target->kind == Kind::Activity && method == "getSystemService") {
        if (!Fits(args, "s")) return noMatch();
        if (std::get<std::string>(args[0]) != "vibrator") return nullptr;  // the other services are not emulated
        auto vibrator = std::make_shared<Emulated>();
        vibrator->kind = Kind::Vibrator;
        vibrator->className = "android.os.Vibrator";
        return vibrator;
    }
    if (target->kind == Kind::Vibrator && method == "vibrate") {
        // A duration of 0 or less is refused in the same way as a wrong argument type.
        if (!Fits(args, "i") || std::get<int>(args[0]) <= 0) return noMatch();
        Log::Info("android: vibrate " + std::to_string(std::get<int>(args[0])) + " ms");
        m_Vibrations.push_back(std::get<int>(args[0]));
        return nullptr;
    }
    if (target->kind == Kind::Activity && method == "startActivity") {
        if (!Fits(args, "o")) return noMatch();
        const ObjectPtr intent = Resolve(std::get<AndroidHandle>(args[0]), "android.app.Activity.startActivity");
        if (intent->kind != Kind::Intent) Fail(owner, method, "not an Intent");
        // Points at the intent that will be sent, kept alive by `intent`. For a chooser that is
        // its target, with the title taken from the chooser; a plain send has an empty title. Its
        // type must begin with "text/", so "text/plain" passes while "image/png" or an unset type
        // fails. A chooser inside a chooser fails too, because its action is not the send action.
        const Emulated* send = intent.get();
        std::string title;
        if (intent->action == ActionChooser) {
            auto it = intent->extras.find("android.intent.extra.TITLE");
            if (it != intent->extras.end()) title = it->second;
            send = intent->target.get();
        }
        // Only plain-text sends have a receiver here; the framework refuses what nothing handles.
        if (!send || send->action != ActionSend || send->type.rfind("text/", 0) != 0)
            Fail(owner, method, "no activity found to handle the intent");
        // A missing extra reads as an empty string, so a share without a subject still goes
        // through.
        auto extra = [send](std::string_view key) {
            auto it = send->extras.find(key);
            return it == send->extras.end() ? std::string() : it->second;
        };
        Share share{title, extra(ExtraSubject), extra(ExtraText)};
        Log::Info("android: share" + (title.empty() ? std::string() : " \"" + title + "\"") + ": " + share.text);
        *clipboardText = share.text;
        // Moved last, because the log line and the clipboard text read `share` first.
        m_Shares.push_back(std::move(share));
        return nullptr;
    }
    return noMatch();
}

void AndroidDesktop::Call(AndroidHandle object, std::string_view method, const AndroidArgs& args) {
    std::optional<std::string> clipboard;
    {
        std::lock_guard lock(m_Mutex);
        const ObjectPtr target = Resolve(object, method);
        Invoke(target, false, method, args, &clipboard);
    }
    // Called after the lock is released, so the hook can use this bridge itself. A call that
    // throws does not get here and leaves the clipboard alone.
    Clipboard(clipboard);
}

AndroidHandle AndroidDesktop::CallObject(AndroidHandle object, std::string_view method, const AndroidArgs& args) {
    std::optional<std::string> clipboard;
    AndroidHandle result;
    {
        std::lock_guard lock(m_Mutex);
        const ObjectPtr target = Resolve(object, method);
        // Methods without an object result are refused before they run, as a typed call would be.
        if (target->kind == Emulated::Kind::Toast || target->kind == Emulated::Kind::Vibrator ||
            (target->kind == Emulated::Kind::Activity && method != "getSystemService"))
            Fail(target->className, method, "returns no object");
        // A null result, as for a service that is not emulated, becomes a null handle rather than
        // an error.
        result = Issue(Invoke(target, false, method, args, &clipboard));
    }
    Clipboard(clipboard);
    return result;
}

void AndroidDesktop::CallStatic(AndroidHandle cls, std::string_view method, const AndroidArgs& args) {
    std::lock_guard lock(m_Mutex);
    // Neither static method shares anything, so there is no clipboard text to pass on.
    std::optional<std::string> unused;
    Invoke(Resolve(cls, method), true, method, args, &unused);
}

AndroidHandle AndroidDesktop::CallStaticObject(AndroidHandle cls, std::string_view method, const AndroidArgs& args) {
    std::lock_guard lock(m_Mutex);
    std::optional<std::string> unused;
    return Issue(Invoke(Resolve(cls, method), true, method, args, &unused));
}

void AndroidDesktop::Release(AndroidHandle handle) noexcept {
    std::lock_guard lock(m_Mutex);
    // Erasing an unknown or null id does nothing. The object itself lives on while another handle
    // or the bridge still refers to it.
    m_Handles.erase(handle.id);
}

std::vector<AndroidDesktop::Toast> AndroidDesktop::ActiveToasts() const {
    std::lock_guard lock(m_Mutex);
    const double now = m_Clock();
    std::vector<Toast> active;
    // A toast is gone at the exact moment it expires, the same limit that showing a new toast
    // uses. Expired ones are only filtered out here, not removed.
    for (const Toast& t : m_Toasts)
        if (t.expiresAt > now) active.push_back(t);
    return active;
}

// Returned by value, so the caller's list is unaffected by vibrations recorded after the lock is
// released.
std::vector<int> AndroidDesktop::Vibrations() const {
    std::lock_guard lock(m_Mutex);
    return m_Vibrations;
}

std::vector<AndroidDesktop::Share> AndroidDesktop::Shares() const {
    std::lock_guard lock(m_Mutex);
    return m_Shares;
}

// Counts handles issued and not yet released; a value that fails to return to its earlier level
// after some work points to a missing Release.
std::size_t AndroidDesktop::LiveHandles() const {
    std::lock_guard lock(m_Mutex);
    return m_Handles.size();
}

void AndroidDesktop::SetClock(Clock clock) {
    std::lock_guard lock(m_Mutex);
    // An empty clock is ignored, so m_Clock can be called without a check. Toasts already showing
    // keep the expiry worked out from the previous clock.
    if (clock) m_Clock = std::move(clock);
}

// Replaces the hook for all desktop bridges; an empty function turns it off.
void AndroidDesktop::SetClipboardHook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

void AndroidDesktop::Clipboard(const std::optional<std::string>& text) {
    // No value means that nothing was shared; a share with empty text still reaches the hook as
    // "".
    if (!text) return;
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(HookMutex());
        // Copied so that the hook runs without HookMutex held; otherwise a hook calling
        // SetClipboardHook would lock the same mutex twice.
        hook = Hook();
    }
    if (hook) hook(*text);
}

// Null when the current bridge is of another kind, so callers have to check the result.
std::shared_ptr<AndroidDesktop> AndroidDesktop::FromCurrent() {
    return std::dynamic_pointer_cast<AndroidDesktop>(AndroidBridge::Current());
}

}  // namespace tf
