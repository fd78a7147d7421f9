/*
 * Drives a real Java VM through reflection, so classes, methods and fields can be reached by name
 * without signatures written in C++. A call gets the thread's JNIEnv, opens a LocalFrame, pins the
 * target and handle arguments as local references, scores the public overloads with Fit, and
 * invokes the best one. Issue turns an object result into a global reference stored under a
 * numeric handle, which must happen before the frame closes. Java exceptions are cleared and
 * rethrown as AndroidError right after the call that raised them, because most JNI functions may
 * not run while one is pending.
 */
#include "platform/android/AndroidJni.h"

#include <jni.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tf {

namespace {

constexpr jint JavaStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC

// ---- Strings: UTF-8 here, UTF-16 in Java. NewStringUTF would take "modified UTF-8" and mangle
// characters outside the BMP and embedded NULs, so both directions are converted here.

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    // The byte count is an upper bound for the UTF-16 length: no byte gives more than one unit,
    // and a four-byte character gives two.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // Replacement is the default. Unless a branch below accepts a whole sequence, one U+FFFD
        // is written and one byte skipped, so decoding resumes at the very next byte. The overlong
        // bytes E0 80 80 thus give three replacement characters.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        // Tests that a byte exists and has the continuation form 10xxxxxx. The range check comes
        // first, so a sequence cut off at the end of the text is not read past it.
        auto cont = [&](std::size_t k) {
            return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        };
        auto bits = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
        if (b0 < 0x80) {
            cp = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
            // Lead bytes C0 and C1 are left out of this range because they could only spell
            // characters that fit in one byte.
            cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | bits(1);
            len = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
            // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC, the euro sign.
            const char32_t v = (static_cast<char32_t>(b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2);
            // Refuses overlong forms, which spell a value below 0x800 in three bytes, and encoded
            // surrogates, which are not characters on their own.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = 3;
            }
        } else if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            const char32_t v =
                (static_cast<char32_t>(b0 & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            // The upper limit matters because lead byte F4 can still encode values above 0x10FFFF,
            // which a surrogate pair cannot hold.
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                len = 4;
            }
        }
        i += len;
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into two halves. U+1F600 leaves
            // 0xF600; its high part 0x3D gives D83D and its low part 0x200 gives DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string ToUtf8(const jchar* p, jsize n) {
    std::string out;
    // Only a starting size: one UTF-16 unit can take up to three bytes, so the string may still
    // grow.
    out.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        char32_t cp = p[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra ++i skips the low half, which would otherwise be handled again as unpaired.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // an unpaired surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // The lead byte holds the top five bits and the next byte the low six: U+00E9 becomes
            // C3 A9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

/// Frees every local reference made while it lives, whichever way the scope is left.
class LocalFrame {
public:
    // If the push fails, the constructor throws and the destructor does not run, so no frame is
    // popped that was not pushed. The exception left by the failed push is cleared first.
    LocalFrame(JNIEnv* env, jint capacity) : m_Env(env) {
        if (env->PushLocalFrame(capacity) != 0) {
            env->ExceptionClear();
            throw AndroidError("android: out of JNI local references");
        }
    }
    // Passing null means no reference is carried out to the outer frame. A result that must
    // survive has to be made global by Issue before this runs.
    ~LocalFrame() { m_Env->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* m_Env;
};

/// One local reference, freed early: loops over reflection arrays would otherwise fill the
/// device's local reference table (a few hundred entries) before the frame ends.
template <class T>
class Local {
public:
    // Takes over the given reference, which may be null. It must not also be deleted elsewhere,
    // and it is unusable once this object is gone.
    Local(JNIEnv* env, T ref) : m_Env(env), m_Ref(ref) {}
    ~Local() {
        if (m_Ref) m_Env->DeleteLocalRef(m_Ref);
    }
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    T get() const { return m_Ref; }

private:
    JNIEnv* m_Env;
    T m_Ref;
};

/// Detaches, when the thread ends, a thread that the bridge attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    // A native thread has to detach before it ends. vm is set only by Env after it attached the
    // thread itself, so threads that Java already knew are left alone.
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_Attached;

/// The result type of a method, as a JNI signature letter ('V' void, 'L' any reference).
char TypeLetter(std::string_view javaName) {
    // Class.getName gives primitives their keyword, such as "int". An array gives a name like
    // "[I", which matches none of these and ends as 'L', rightly so because arrays are references.
    if (javaName == "void") return 'V';
    if (javaName == "boolean") return 'Z';
    if (javaName == "byte") return 'B';
    if (javaName == "char") return 'C';
    if (javaName == "short") return 'S';
    if (javaName == "int") return 'I';
    if (javaName == "long") return 'J';
    if (javaName == "float") return 'F';
    if (javaName == "double") return 'D';
    return 'L';
}

// A method id together with the letter that chooses the matching JNI call function in Invoke.
struct Resolved {
    jmethodID id = nullptr;
    char result = 'V';
};

}  // namespace

struct AndroidJni::Impl {
    JavaVM* vm = nullptr;

    mutable std::mutex mutex;  // guards the handle table only; never held across a Java call
    // Owns one global reference per issued handle. An entry leaves the table through Release, or
    // all of them go with the bridge.
    std::unordered_map<std::uint64_t, jobject> handles;
    // Starts at 1 because 0 is the null handle. Ids are not reused, so a stale handle is reported
    // and does not silently reach another object.
    std::uint64_t nextId = 1;

    jobject loader = nullptr;  // global references, made once
    jclass classClass = nullptr;
    jclass stringClass = nullptr;
    // Method ids are not references and need no release. They stay valid as long as their class is
    // loaded, and these all belong to core classes.
    jmethodID loadClass = nullptr;
    jmethodID classGetMethods = nullptr, classGetConstructors = nullptr, classGetField = nullptr;
    jmethodID classGetName = nullptr, classIsAssignableFrom = nullptr, classIsPrimitive = nullptr;
    jmethodID classIsInstance = nullptr;
    jmethodID methodGetName = nullptr, methodGetParameterTypes = nullptr, methodGetReturnType = nullptr;
    jmethodID methodGetModifiers = nullptr, ctorGetParameterTypes = nullptr;
    jmethodID fieldGetType = nullptr, fieldGetModifiers = nullptr;
    jmethodID objectToString = nullptr;

    ~Impl() {
        // vm is null when the bridge was constructed without a Java VM; there is then nothing to
        // free and no environment to ask for.
        if (!vm) return;
        try {
            JNIEnv* env = Env();
            for (auto& [id, ref] : handles) env->DeleteGlobalRef(ref);
            for (jobject ref : {loader, static_cast<jobject>(classClass), static_cast<jobject>(stringClass)})
                if (ref) env->DeleteGlobalRef(ref);
        } catch (const AndroidError&) {
            // This thread cannot reach the VM any more: the references go with it.
        }
    }

    JNIEnv* Env() const {
        // A JNIEnv belongs to one thread, so it is fetched for each operation and must not be
        // stored in the bridge or passed to another thread.
        JNIEnv* env = nullptr;
        const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        if (rc == JNI_OK) return env;
        if (rc != JNI_EDETACHED) throw AndroidError("android: this JNI version is not supported");
#ifdef __ANDROID__
        // Android's jni.h declares this parameter as JNIEnv**, while the desktop JDK header
        // declares it as void**, hence the two forms.
        const jint attached = vm->AttachCurrentThread(&env, nullptr);
#else
        const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
        if (attached != JNI_OK) throw AndroidError("android: cannot attach this thread to the Java VM");
        // Recorded only when this code did the attaching. A thread that was already attached
        // returned at JNI_OK above and will not be detached on its behalf.
        t_Attached.vm = vm;
        return env;
    }

    /// The text of a Java string; "" for null.
    static std::string Text(JNIEnv* env, jstring s) {
        if (!s) return {};
        const jsize n = env->GetStringLength(s);
        // The characters are not null-terminated, so the length fetched above has to travel with
        // them.
        const jchar* chars = env->GetStringChars(s, nullptr);
        if (!chars) {
            env->ExceptionClear();
            throw AndroidError("android: out of memory reading a Java string");
        }
        std::string out = ToUtf8(chars, n);
        env->ReleaseStringChars(s, chars);
        return out;
    }

    static jstring NewJavaString(JNIEnv* env, std::string_view text) {
        const std::u16string u = ToUtf16(text);
        // Takes an explicit length, so embedded NULs survive. The result is a local reference that
        // the caller's frame or a Local must free.
        jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
        if (!s) {
            env->ExceptionClear();
            throw AndroidError("android: out of memory making a Java string");
        }
        return s;
    }

    /// Clears the pending Java exception and throws it as an AndroidError.
    [[noreturn]] void Rethrow(JNIEnv* env, const std::string& what) const {
        // The order matters: the exception must be fetched before it is cleared, and cleared
        // before toString can be called on it.
        Local<jthrowable> error(env, env->ExceptionOccurred());
        env->ExceptionClear();
        std::string text = "a Java exception";
        if (error.get()) {
            Local<jstring> s(env, static_cast<jstring>(env->CallObjectMethod(error.get(), objectToString)));
            // toString is Java code and may throw as well. That second exception is dropped and
            // the general text kept, so the caller still gets an AndroidError and nothing stays
            // pending.
            if (env->ExceptionCheck()) env->ExceptionClear();
            else if (s.get()) text = Text(env, s.get());
        }
        throw AndroidError("android: " + what + ": " + text);
    }

    void Check(JNIEnv* env, const std::string& what) const {
        if (env->ExceptionCheck()) Rethrow(env, what);
    }

    // Checked calls of the reflection methods: JNI forbids the next call while an exception is pending.
    template <class... A>
    jobject Obj(JNIEnv* env, const std::string& what, jobject o, jmethodID m, A... a) const {
        // The value is read before the check, but is meaningless after an exception; Check throws
        // in that case, so it does not reach the caller. The returned local reference belongs to
        // the caller.
        jobject r = env->CallObjectMethod(o, m, a...);
        Check(env, what);
        return r;
    }
    template <class... A>
    bool Bool(JNIEnv* env, const std::string& what, jobject o, jmethodID m, A... a) const {
        const jboolean r = env->CallBooleanMethod(o, m, a...);
        Check(env, what);
        return r == JNI_TRUE;
    }
    template <class... A>
    jint Int(JNIEnv* env, const std::string& what, jobject o, jmethodID m, A... a) const {
        const jint r = env->CallIntMethod(o, m, a...);
        Check(env, what);
        return r;
    }
    /// The id of a reflected method or constructor (the class is initialised here for static ones).
    jmethodID MethodId(JNIEnv* env, const std::string& what, jobject reflected) const {
        jmethodID id = env->FromReflectedMethod(reflected);
        Check(env, what);
        if (!id) throw AndroidError("android: " + what + ": the method cannot be called");
        return id;
    }

    /// A local reference to a handle's object, safe even if another thread releases the handle.
    jobject Pin(JNIEnv* env, AndroidHandle handle, const std::string& what) const {
        if (!handle) throw AndroidError("android: " + what + ": null object");
        // Release removes an entry under this same mutex before deleting its global reference.
        // While the lock is held, the reference found here is therefore alive long enough to make
        // a local one from it.
        std::lock_guard lock(mutex);
        auto it = handles.find(handle.id);
        if (it == handles.end())
            throw AndroidError("android: " + what + ": released or foreign handle #" + std::to_string(handle.id));
        return env->NewLocalRef(it->second);
    }

    jclass PinClass(JNIEnv* env, AndroidHandle handle, const std::string& what) const {
        jobject object = Pin(env, handle, what);
        // A class handle is an instance of java.lang.Class. Checking this before the cast matters,
        // because JNI functions that expect a jclass give undefined behaviour for an ordinary
        // object.
        if (!env->IsInstanceOf(object, classClass)) throw AndroidError("android: " + what + ": not a class handle");
        return static_cast<jclass>(object);
    }

    // Promotes a local reference to a global one, which outlives the frame and can be used from
    // other threads. A null object uses no id and gives a null handle. Issuing the same object
    // twice gives two handles with separate references.
    AndroidHandle Issue(JNIEnv* env, jobject local) {
        if (!local) return {};
        jobject global = env->NewGlobalRef(local);
        if (!global) {
            env->ExceptionClear();
            throw AndroidError("android: out of JNI global references");
        }
        std::lock_guard lock(mutex);
        const std::uint64_t id = nextId++;
        handles.emplace(id, global);
        return AndroidHandle{id};
    }

    // Reports failure as "?" instead of throwing, since the name often goes into an error message.
    // In Fit, "?" equals none of the names compared there, so it cannot pass for int or boolean.
    std::string ClassName(JNIEnv* env, jclass cls) const {
        Local<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(cls, classGetName)));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return "?";
        }
        return Text(env, name.get());
    }

    jclass ClassOf(JNIEnv* env, jobject object, bool isStatic) const {
        // Both branches return a fresh local reference. The caller can put it in a Local and
        // delete it without invalidating `object`.
        return isStatic ? static_cast<jclass>(env->NewLocalRef(object)) : env->GetObjectClass(object);
    }

    /// How well `args` fit the parameter types `params` (a Class[]); -1 when they do not.
    int Fit(JNIEnv* env, jobjectArray params, const AndroidArgs& args, const std::vector<jobject>& pinned,
            const std::string& what) const {
        // The counts must be equal. A Java varargs parameter counts as one array here, and
        // arguments are not packed into it.
        if (env->GetArrayLength(params) != static_cast<jsize>(args.size())) return -1;
        int score = 0;
        for (std::size_t i = 0; i < args.size(); ++i) {
            Local<jclass> param(env, static_cast<jclass>(env->GetObjectArrayElement(params, static_cast<jsize>(i))));
            const bool primitive = Bool(env, what, param.get(), classIsPrimitive);
            const std::string name = ClassName(env, param.get());
            const AndroidArg& arg = args[i];
            if (std::holds_alternative<int>(arg)) {
                // Primitives must match exactly: an int does not fit long, float or Integer, and
                // gets no widening or boxing.
                if (name != "int") return -1;
                score += 3;
            } else if (std::holds_alternative<bool>(arg)) {
                if (name != "boolean") return -1;
                score += 3;
            } else if (std::holds_alternative<std::string>(arg)) {
                if (primitive || !Bool(env, what, param.get(), classIsAssignableFrom, stringClass)) return -1;
                // For Intent.putExtra("k", "text") the overload taking two Strings scores 3 + 3 =
                // 6, the CharSequence one 3 + 2 = 5 and the Serializable one 3 + 1 = 4, so the
                // most specific is chosen.
                score += name == "java.lang.String" ? 3 : name == "java.lang.CharSequence" ? 2 : 1;
            } else {
                if (primitive) return -1;
                jobject object = pinned[i];
                if (!object) {
                    // Null fits every reference type but says nothing about which one is meant, so
                    // it adds the least and lets the other arguments decide.
                    score += 1;
                    continue;
                }
                if (!Bool(env, what, param.get(), classIsInstance, object)) return -1;
                Local<jclass> actual(env, env->GetObjectClass(object));
                // An exact class match beats a supertype. In Toast.makeText(Context, CharSequence,
                // int), an activity, a string and an int score 2 + 2 + 3 = 7.
                score += env->IsSameObject(actual.get(), param.get()) ? 3 : 2;
            }
        }
        return score;
    }

    /// Local references for the handle arguments (null elsewhere), all made before matching.
    std::vector<jobject> PinArgs(JNIEnv* env, const AndroidArgs& args, const std::string& what) const {
        // Sized like args so that an index means the same argument in both. These references are
        // freed by the caller's LocalFrame, which must already be open.
        std::vector<jobject> pinned(args.size(), nullptr);
        for (std::size_t i = 0; i < args.size(); ++i)
            if (const auto* h = std::get_if<AndroidHandle>(&args[i]); h && *h) pinned[i] = Pin(env, *h, what);
        return pinned;
    }

    std::vector<jvalue> Values(JNIEnv* env, const AndroidArgs& args, const std::vector<jobject>& pinned) const {
        // Each jvalue is a union, and the member set here has to agree with the parameter type
        // that Fit accepted. Strings become new local references, so this runs after an overload
        // has been found and a failed search makes none.
        std::vector<jvalue> values(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (const int* v = std::get_if<int>(&args[i])) values[i].i = *v;
            else if (const bool* b = std::get_if<bool>(&args[i])) values[i].z = *b ? JNI_TRUE : JNI_FALSE;
            else if (const auto* s = std::get_if<std::string>(&args[i])) values[i].l = NewJavaString(env, *s);
            else values[i].l = pinned[i];
        }
        return values;
    }

    /// The public method of `cls` named `method` that best fits `args`.
    Resolved FindMethod(JNIEnv* env, jclass cls, bool isStatic, std::string_view method, const AndroidArgs& args,
                        const std::vector<jobject>& pinned, const std::string& what) const {
        // getMethods lists public methods only, including inherited ones, so a method declared in
        // a base class is found through the object's own class.
        Local<jobjectArray> methods(env, static_cast<jobjectArray>(Obj(env, what, cls, classGetMethods)));
        Resolved best;
        int bestScore = -1;
        const jsize n = env->GetArrayLength(methods.get());
        for (jsize i = 0; i < n; ++i) {
            Local<jobject> m(env, env->GetObjectArrayElement(methods.get(), i));
            Local<jstring> name(env, static_cast<jstring>(Obj(env, what, m.get(), methodGetName)));
            // The name is compared first because it rules out most candidates before the costlier
            // reflection on modifiers and parameters.
            if (Text(env, name.get()) != method) continue;
            const bool mStatic = (Int(env, what, m.get(), methodGetModifiers) & JavaStatic) != 0;
            if (mStatic != isStatic) continue;
            Local<jobjectArray> params(env, static_cast<jobjectArray>(Obj(env, what, m.get(), methodGetParameterTypes)));
            const int score = Fit(env, params.get(), args, pinned, what);
            // A misfit scores -1 and cannot beat the starting -1, while a method without
            // parameters scores 0 and can. On equal scores the one met first stays, and its order
            // is up to the VM.
            if (score <= bestScore) continue;
            Local<jclass> ret(env, static_cast<jclass>(Obj(env, what, m.get(), methodGetReturnType)));
            best.id = MethodId(env, what, m.get());
            best.result = TypeLetter(ClassName(env, ret.get()));
            bestScore = score;
        }
        if (!best.id)
            throw AndroidError("android: " + what + ": no public " + (isStatic ? "static " : "") +
                               "method matching " + Describe(args));
        return best;
    }

    /// Calls `method` and returns its object result as a local reference (null for other results).
    jobject Invoke(AndroidHandle target, bool isStatic, std::string_view method, const AndroidArgs& args,
                   bool wantObject) const {
        JNIEnv* env = Env();
        // Until the target is pinned its class is unknown, so early errors name just the method.
        // Later ones use class and method, such as android.widget.Toast.show.
        std::string what(method);
        // The references made here and below are freed by a LocalFrame that the caller must have
        // opened. The object returned is local to that frame as well.
        jobject object = isStatic ? PinClass(env, target, what) : Pin(env, target, what);
        Local<jclass> cls(env, ClassOf(env, object, isStatic));
        what = ClassName(env, cls.get()) + "." + std::string(method);
        const std::vector<jobject> pinned = PinArgs(env, args, what);
        const Resolved m = FindMethod(env, cls.get(), isStatic, method, args, pinned, what);
        // Checked before the call, so a method with the wrong kind of result is refused without
        // its side effects.
        if (wantObject && m.result != 'L') throw AndroidError("android: " + what + ": returns no object");
        const std::vector<jvalue> values = Values(env, args, pinned);
        const jvalue* v = values.data();
        jobject result = nullptr;
        jclass c = cls.get();
        // JNI requires the function that matches the method's return type, even when the value is
        // dropped. The variants ending in A take an array, which suits an argument count known
        // only at run time.
        switch (m.result) {
            case 'V': isStatic ? env->CallStaticVoidMethodA(c, m.id, v) : env->CallVoidMethodA(object, m.id, v); break;
            case 'Z': isStatic ? env->CallStaticBooleanMethodA(c, m.id, v) : env->CallBooleanMethodA(object, m.id, v); break;
            case 'B': isStatic ? env->CallStaticByteMethodA(c, m.id, v) : env->CallByteMethodA(object, m.id, v); break;
            case 'C': isStatic ? env->CallStaticCharMethodA(c, m.id, v) : env->CallCharMethodA(object, m.id, v); break;
            case 'S': isStatic ? env->CallStaticShortMethodA(c, m.id, v) : env->CallShortMethodA(object, m.id, v); break;
            case 'I': isStatic ? env->CallStaticIntMethodA(c, m.id, v) : env->CallIntMethodA(object, m.id, v); break;
            case 'J': isStatic ? env->CallStaticLongMethodA(c, m.id, v) : env->CallLongMethodA(object, m.id, v); break;
            case 'F': isStatic ? env->CallStaticFloatMethodA(c, m.id, v) : env->CallFloatMethodA(object, m.id, v); break;
            case 'D': isStatic ? env->CallStaticDoubleMethodA(c, m.id, v) : env->CallDoubleMethodA(object, m.id, v); break;
            default:
                result = isStatic ? env->CallStaticObjectMethodA(c, m.id, v) : env->CallObjectMethodA(object, m.id, v);
        }
        // Must come before any other JNI use of the result, as the called method may have thrown.
        Check(env, what);
        return result;
    }

    /// The public static field `field` of a class handle, with its type's Java name.
    jfieldID FindStaticField(JNIEnv* env, jclass cls, std::string_view field, const std::string& what,
                             std::string* typeName, bool* primitive) const {
        Local<jstring> name(env, NewJavaString(env, field));
        // getField finds public fields only, inherited ones included. An unknown name raises a
        // Java exception, which Obj turns into an AndroidError.
        Local<jobject> f(env, Obj(env, what, cls, classGetField, name.get()));
        // Reading an instance field through the static JNI functions is undefined, so the modifier
        // is checked before an id is handed out.
        if ((Int(env, what, f.get(), fieldGetModifiers) & JavaStatic) == 0)
            throw AndroidError("android: " + what + ": not a static field");
        Local<jclass> type(env, static_cast<jclass>(Obj(env, what, f.get(), fieldGetType)));
        *typeName = ClassName(env, type.get());
        *primitive = Bool(env, what, type.get(), classIsPrimitive);
        // Handing out a static field's id initialises its class, which may throw.
        jfieldID id = env->FromReflectedField(f.get());
        Check(env, what);
        if (!id) throw AndroidError("android: " + what + ": the field cannot be read");
        return id;
    }
};

// Looks up everything the later reflection calls need, so a missing method is reported at
// construction. If any step throws, m_Impl is already built and its destructor frees the global
// references made so far.
AndroidJni::AndroidJni(void* javaVm) : m_Impl(std::make_unique<Impl>()) {
    Impl& d = *m_Impl;
    d.vm = static_cast<JavaVM*>(javaVm);
    if (!d.vm) throw AndroidError("android: no Java VM");
    JNIEnv* env = d.Env();
    LocalFrame frame(env, 32);
    // Keeps a reference beyond the bootstrap frame, which frees all the local ones at the end.
    // Classes used just to look up method ids stay local.
    auto global = [env](jobject local) {
        if (!local) throw AndroidError("android: the Java VM lacks a core class");
        return env->NewGlobalRef(local);
    };
    auto find = [&](const char* name) {
        jclass cls = env->FindClass(name);
        d.Check(env, std::string("bootstrap ") + name);
        return cls;
    };
    // The bootstrap needs Object.toString first, so that later failures can describe themselves.
    jclass objectClass = find("java/lang/Object");
    // Looked up directly because the `method` helper is defined further down. Being virtual, this
    // one id later calls the exception's own toString.
    d.objectToString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    d.Check(env, "bootstrap");
    d.classClass = static_cast<jclass>(global(find("java/lang/Class")));
    d.stringClass = static_cast<jclass>(global(find("java/lang/String")));
    jclass methodClass = find("java/lang/reflect/Method");
    jclass ctorClass = find("java/lang/reflect/Constructor");
    jclass fieldClass = find("java/lang/reflect/Field");
    jclass loaderClass = find("java/lang/ClassLoader");
    jclass threadClass = find("java/lang/Thread");
    // Signatures are fixed strings here because these methods belong to core Java classes. Check
    // after each lookup names the method that was missing.
    auto method = [&](jclass cls, const char* name, const char* sig) {
        jmethodID id = env->GetMethodID(cls, name, sig);
        d.Check(env, std::string("bootstrap ") + name);
        return id;
    };
    d.loadClass = method(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    d.classGetMethods = method(d.classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
    d.classGetConstructors = method(d.classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    d.classGetField = method(d.classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    d.classGetName = method(d.classClass, "getName", "()Ljava/lang/String;");
    d.classIsAssignableFrom = method(d.classClass, "isAssignableFrom", "(Ljava/lang/Class;)Z");
    d.classIsPrimitive = method(d.classClass, "isPrimitive", "()Z");
    d.classIsInstance = method(d.classClass, "isInstance", "(Ljava/lang/Object;)Z");
    d.methodGetName = method(methodClass, "getName", "()Ljava/lang/String;");
    d.methodGetParameterTypes = method(methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
    d.methodGetReturnType = method(methodClass, "getReturnType", "()Ljava/lang/Class;");
    d.methodGetModifiers = method(methodClass, "getModifiers", "()I");
    d.ctorGetParameterTypes = method(ctorClass, "getParameterTypes", "()[Ljava/lang/Class;");
    d.fieldGetType = method(fieldClass, "getType", "()Ljava/lang/Class;");
    d.fieldGetModifiers = method(fieldClass, "getModifiers", "()I");

    // Threads attached from native code see only the system classes through FindClass, so
    // classes are loaded through the loader of the thread that makes the bridge.
    jmethodID currentThread = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    d.Check(env, "bootstrap");
    jobject thread = env->CallStaticObjectMethod(threadClass, currentThread);
    d.Check(env, "bootstrap");
    jobject loader = env->CallObjectMethod(thread, method(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;"));
    d.Check(env, "bootstrap");
    // A thread may have no context class loader. The system loader is the fallback, since without
    // any loader GetClass and NewObject could not work.
    if (!loader) {
        jmethodID system = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
        d.Check(env, "bootstrap");
        loader = env->CallStaticObjectMethod(loaderClass, system);
        d.Check(env, "bootstrap");
    }
    d.loader = global(loader);
}

AndroidJni::~AndroidJni() = default;

AndroidHandle AndroidJni::GetClass(std::string_view className) {
    Impl& d = *m_Impl;
    JNIEnv* env = d.Env();
    LocalFrame frame(env, 8);
    const std::string what = "class " + std::string(className);
    jstring name = Impl::NewJavaString(env, className);
    // loadClass takes names with dots, where FindClass would want slashes, and a missing class
    // arrives as a Java exception. Loading does not yet initialise the class; that happens when a
    // method or field id is first requested.
    return d.Issue(env, d.Obj(env, what, d.loader, d.loadClass, name));
}

int AndroidJni::GetStaticInt(AndroidHandle cls, std::string_view field) {
    Impl& d = *m_Impl;
    JNIEnv* env = d.Env();
    LocalFrame frame(env, 8);
    // The pinned class stays usable for the whole read even if another thread releases the handle
    // meanwhile. It needs no Local, because the frame frees it.
    jclass c = d.PinClass(env, cls, std::string(field));
    const std::string what = d.ClassName(env, c) + "." + std::string(field);
    std::string type;
    bool primitive = false;
    jfieldID id = d.FindStaticField(env, c, field, what, &type, &primitive);
    // The declared type must be exactly int. A short or long field is refused and not converted,
    // because GetStaticIntField may only be used with an int field.
    if (type != "int") throw AndroidError("android: " + what + ": not an int field (" + type + ")");
    const jint value = env->GetStaticIntField(c, id);
    d.Check(env, what);
    return value;
}

std::string AndroidJni::GetStaticString(AndroidHandle cls, std::string_view field) {
    Impl& d = *m_Impl;
    JNIEnv* env = d.Env();
    LocalFrame frame(env, 8);
    jclass c = d.PinClass(env, cls, std::string(field));
    const std::string what = d.ClassName(env, c) + "." + std::string(field);
    std::string type;
    bool primitive = false;
    jfieldID id = d.FindStaticField(env, c, field, what, &type, &primitive);
    // The declared type decides, not the value: a field declared as Object is refused even when it
    // holds a String. This is what makes the cast to jstring below valid.
    if (type != "java.lang.String") throw AndroidError("android: " + what + ": not a String field (" + type + ")");
    jobject value = env->GetStaticObjectField(c, id);
    d.Check(env, what);
    return Impl::Text(env, static_cast<jstring>(value));
}

AndroidHandle AndroidJni::GetStaticObject(AndroidHandle cls, std::string_view field) {
    Impl& d = *m_Impl;
    JNIEnv* env = d.Env();
    LocalFrame frame(env, 8);
    jclass c = d.PinClass(env, cls, std::string(field));
    const std::string what = d.ClassName(env, c) + "." + std::string(field);
    std::string type;
    bool primitive = false;
    jfieldID id = d.FindStaticField(env, c, field, what, &type, &primitive);
    // Any reference type is accepted here, arrays and strings included. Primitives are refused
    // because they have no object to issue a handle for.
    if (primitive) throw AndroidError("android: " + what + ": not an object field (" + type + ")");
    jobject value = env->GetStaticObjectField(c, id);
    d.Check(env, what);
    return d.Issue(env, value);
}

AndroidHandle AndroidJni::NewObject(std::string_view className, const AndroidArgs& args) {
    Impl& d = *m_Impl;
    JNIEnv* env = d.Env();
    LocalFrame frame(env, 16);
    const std::string what = std::string(className) + ".<init>";
    jstring name = Impl::NewJavaString(env, className);
    auto cls = static_cast<jclass>(d.Obj(env, what, d.loader, d.loadClass, name));
    const std::vector<jobject> pinned = d.PinArgs(env, args, what);
    // Constructors have no name to filter by, so every public one is scored with Fit, following
    // the same rules as methods: the best score wins and the first met keeps a tie.
    auto ctors = static_cast<jobjectArray>(d.Obj(env, what, cls, d.classGetConstructors));
    jmethodID best = nullptr;
    int bestScore = -1;
    const jsize n = env->GetArrayLength(ctors);
    for (jsize i = 0; i < n; ++i) {
        Local<jobject> ctor(env, env->GetObjectArrayElement(ctors, i));
        Local<jobjectArray> params(env, static_cast<jobjectArray>(d.Obj(env, what, ctor.get(), d.ctorGetParameterTypes)));
        const int score = d.Fit(env, params.get(), args, pinned, what);
        if (score <= bestScore) continue;
        // An id is requested just for candidates that improve the score. This also initialises the
        // class, so a failing static initialiser is reported here.
        best = d.MethodId(env, what, ctor.get());
        bestScore = score;
    }
    if (!best) throw AndroidError("android: " + what + ": no public constructor matching " + Describe(args));
    const std::vector<jvalue> values = d.Values(env, args, pinned);
    // The new object is a local reference; Issue makes it global before the frame closes. When the
    // constructor throws, Check leaves first and no handle is issued.
    jobject object = env->NewObjectA(cls, best, values.data());
    d.Check(env, what);
    return d.Issue(env, object);
}

void AndroidJni::Call(AndroidHandle object, std::string_view method, const AndroidArgs& args) {
    // The frame collects everything Invoke creates, including an object result that nobody asked
    // for, so dropping the return value does not leak a reference.
    LocalFrame frame(m_Impl->Env(), 16);
    m_Impl->Invoke(object, false, method, args, false);
}

AndroidHandle AndroidJni::CallObject(AndroidHandle object, std::string_view method, const AndroidArgs& args) {
    JNIEnv* env = m_Impl->Env();
    LocalFrame frame(env, 16);
    // Issue runs while the frame is still open. Letting Invoke's result leave this scope as a
    // plain local reference would make it invalid.
    return m_Impl->Issue(env, m_Impl->Invoke(object, false, method, args, true));
}

void AndroidJni::CallStatic(AndroidHandle cls, std::string_view method, const AndroidArgs& args) {
    LocalFrame frame(m_Impl->Env(), 16);
    // With isStatic true the handle must be a class, and only its static methods are considered,
    // so a call cannot land on an instance method of the same name.
    m_Impl->Invoke(cls, true, method, args, false);
}

AndroidHandle AndroidJni::CallStaticObject(AndroidHandle cls, std::string_view method, const AndroidArgs& args) {
    JNIEnv* env = m_Impl->Env();
    LocalFrame frame(env, 16);
    return m_Impl->Issue(env, m_Impl->Invoke(cls, true, method, args, true));
}

void AndroidJni::Release(AndroidHandle handle) noexcept {
    if (!handle) return;
    Impl& d = *m_Impl;
    jobject ref = nullptr;
    {
        std::lock_guard lock(d.mutex);
        auto it = d.handles.find(handle.id);
        // A handle already released, or one from another bridge with an unused id, is ignored, as
        // this method may not throw.
        if (it == d.handles.end()) return;
        ref = it->second;
        // Removing the entry first means that of two threads releasing the same handle just one
        // gets the reference. The JNI work then happens after the lock is dropped.
        d.handles.erase(it);
    }
    try {
        // Env may have to attach the calling thread and can throw, which must not escape a
        // noexcept method; that would end the process.
        d.Env()->DeleteGlobalRef(ref);
    } catch (const AndroidError&) {
        // This thread cannot reach the VM; the reference stays with it.
    }
}

// Counts class handles as well as object handles, but not the loader and the two classes the
// bridge keeps for itself, so a balanced user gets back to 0.
std::size_t AndroidJni::LiveHandles() const {
    std::lock_guard lock(m_Impl->mutex);
    return m_Impl->handles.size();
}

}  // namespace tf
