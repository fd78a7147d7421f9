/*
 * Binds C++ members and methods to names so that JSON can reach them without knowing the owner's
 * type. FieldList wraps a member pointer or an accessor pair in type-erased functions, Codec<V>
 * converts the value, and Register gathers both in a ComponentInfo. To change a component, a
 * caller finds its info, obtains the owner pointer from toOwner and passes that to
 * FieldInfo::Read. A bad value travels up as FieldError, and an enclosing list or record puts its
 * own step in front of the path. The codecs keep no scene state: references are looked up through
 * the ReadContext that the caller supplies.
 */
#pragma once
// The component registry: for each component type its scene-file name, its settings (name, type,
// default, allowed range) and its bindable methods. Scene files, the state dump and Clone all go
// through it.
//
//   struct Spin : tf::Component {
//       TF_COMPONENT(Spin)
//   public:
//       float speed = 90;
//       static void Reflect(tf::TypeBuilder<Spin>& t) { t.Field("speed", &Spin::speed).Range(0, 720); }
//   };
//   tf::ComponentRegistry::Instance().Register<Spin>();

#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace tf {

using Json = nlohmann::json;

/// A bad value: `path` is relative to the setting ("[2].x"), `message` says what is wrong.
struct FieldError {
    std::string path;
    std::string message;
};

/// Resolves "@Id" references while settings are read.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // May return null for an id it does not know. The pointer is not owned by the caller, and each
    // implementation decides which ids are visible.
    virtual SceneObject* FindObject(std::string_view id) const = 0;
};

/// Codec<V> reads and writes one setting type. Specialise it for new value types.
template <class V, class = void>
struct Codec;

/// Enumerations: declare names for the values 0, 1, 2, ... with TF_ENUM(Type, "A", "B", ...).
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { TfEnumNames(e) } -> std::convertible_to<std::span<const char* const>>;
};

// Use it at namespace scope, in the namespace of the enumeration: the templates here find
// TfEnumNames by argument-dependent lookup. The array is static, so the returned span stays valid
// after the call.
#define TF_ENUM(Type, ...)                                                   \
    inline std::span<const char* const> TfEnumNames(Type) {                  \
        static constexpr const char* names[] = {__VA_ARGS__};                \
        return names;                                                        \
    }

// An argument can be tested with `check` without a component at hand, then passed to `invoke`
// later. Both decode the JSON through the same codec.
struct MethodInfo {
    std::string name;
    std::string argKind;  ///< empty for methods without an argument
    std::function<void(const Json& arg)> check;  ///< throws FieldError for a bad argument
    // The component must really be of the type whose TypeBuilder made this entry, because the cast
    // inside is unchecked. Where the method takes an argument, a bad one throws FieldError before
    // the method is called.
    std::function<void(Component&, const Json& arg)> invoke;
};

// The owner's type is erased to void*, so the pointer given to `read` and `write` must have been
// converted from exactly the Owner type of the FieldList that made the entry. A pointer to a base
// class converted to void* may be a different address.
struct FieldInfo {
    std::string name;
    std::string kind;
    Json schema;  ///< JSON Schema of the value, without the range (`tidefang schema` adds it)
    // Stays null when Field or Property creates the entry; ComponentRegistry::Register fills it in
    // for components.
    Json defaultValue;
    // An unset bound leaves that side open, so Min alone sets no upper limit.
    std::optional<double> min, max;
    // Converts the value without looking at this entry's min and max. Use Read when the range must
    // hold.
    std::function<void(void* owner, const Json&, const ReadContext&)> read;
    std::function<Json(const void* owner)> write;

    /// Reads with the range check; throws FieldError.
    void Read(void* owner, const Json& value, const ReadContext& ctx) const;
};

namespace detail {
/// The JSON Schema of a setting type: its codec's Schema() when it has one, else from its kind.
template <class V>
Json SchemaFor();
Json SchemaForKind(const std::string& kind);
}  // namespace detail

/// Fields of a record (a plain struct inside settings) or a component.
template <class Owner>
class FieldList {
public:
    // Refers to an element inside the list's vector, so it must be used at once, as in
    // Field(...).Range(0, 720). The next Field or Property call may reallocate the vector and
    // leave the reference dangling.
    class FieldRef {
    public:
        explicit FieldRef(FieldInfo& f) : m_Field(f) {}
        /// Allowed range for numbers (and for every number inside arrays of numbers).
        FieldRef& Range(double min, double max) {
            m_Field.min = min;
            m_Field.max = max;
            return *this;
        }
        FieldRef& Min(double min) {
            m_Field.min = min;
            return *this;
        }

    private:
        FieldInfo& m_Field;
    };

    /// A member of the owner (or of one of its bases).
    template <class V, class Base>
        requires std::is_base_of_v<Base, Owner>
    FieldRef Field(std::string name, V Base::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = Codec<V>::Kind();
        f.schema = detail::SchemaFor<V>();
        // Reads straight into the live member, so a codec sees the present value. That lets a
        // record keep the settings which the JSON does not mention.
        f.read = [member](void* owner, const Json& j, const ReadContext& ctx) {
            Codec<V>::Read(j, static_cast<Owner*>(owner)->*member, ctx);
        };
        f.write = [member](const void* owner) { return Codec<V>::Write(static_cast<const Owner*>(owner)->*member); };
        m_Fields.push_back(std::move(f));
        return FieldRef(m_Fields.back());
    }

    /// A setting read and written through accessors.
    template <class V, class Base>
        requires std::is_base_of_v<Base, Owner>
    FieldRef Property(std::string name, V (Base::*get)() const, void (Base::*set)(V)) {
        using Value = std::remove_cvref_t<V>;
        FieldInfo f;
        f.name = std::move(name);
        f.kind = Codec<Value>::Kind();
        f.schema = detail::SchemaFor<Value>();
        f.read = [set](void* owner, const Json& j, const ReadContext& ctx) {
            // The value is decoded into a fresh object first, so the setter is not called when the
            // JSON is bad. Unlike Field, a record read this way starts from its defaults, not from
            // the value the owner holds now.
            Value v{};
            Codec<Value>::Read(j, v, ctx);
            (static_cast<Owner*>(owner)->*set)(v);
        };
        f.write = [get](const void* owner) { return Codec<Value>::Write((static_cast<const Owner*>(owner)->*get)()); };
        m_Fields.push_back(std::move(f));
        return FieldRef(m_Fields.back());
    }

    std::vector<FieldInfo>& Fields() { return m_Fields; }

private:
    std::vector<FieldInfo> m_Fields;
};

// Adds nothing to FieldList, but being a separate type matters: Codec<R> recognises a record by a
// Reflect that accepts a RecordBuilder, while components are reflected with a TypeBuilder.
template <class Owner>
class RecordBuilder : public FieldList<Owner> {};

// Method returns the builder and can be chained, whereas Field and Property return a FieldRef for
// setting the range.
template <class T>
class TypeBuilder : public FieldList<T> {
public:
    /// A method that button bindings and scene events may call.
    template <class Base>
        requires std::is_base_of_v<Base, T>
    TypeBuilder& Method(std::string name, void (Base::*method)()) {
        MethodInfo m;
        m.name = std::move(name);
        // JSON null stands for "no argument"; an empty string or object is refused.
        m.check = [](const Json& arg) {
            if (!arg.is_null()) throw FieldError{"", "takes no argument"};
        };
        m.invoke = [method](Component& c, const Json&) { (static_cast<T&>(c).*method)(); };
        m_Methods.push_back(std::move(m));
        return *this;
    }
    template <class A, class Base>
        requires std::is_base_of_v<Base, T>
    TypeBuilder& Method(std::string name, void (Base::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = std::move(name);
        m.argKind = Codec<Arg>::Kind();
        m.check = [](const Json& arg) {
            // Arguments are decoded without a scene, so this context finds no object for any id. A
            // null reference still works, because the Ref codecs handle null before they consult
            // the context.
            struct NoRefs : ReadContext {
                SceneObject* FindObject(std::string_view) const override { return nullptr; }
            } none;
            Arg value{};
            Codec<Arg>::Read(arg, value, none);
        };
        m.invoke = [method](Component& c, const Json& arg) {
            struct NoRefs : ReadContext {
                SceneObject* FindObject(std::string_view) const override { return nullptr; }
            } none;
            // Decoded again on each call, so a method that changes its argument cannot affect the
            // next call.
            Arg value{};
            Codec<Arg>::Read(arg, value, none);
            (static_cast<T&>(c).*method)(value);
        };
        m_Methods.push_back(std::move(m));
        return *this;
    }
    std::vector<MethodInfo>& Methods() { return m_Methods; }

private:
    std::vector<MethodInfo> m_Methods;
};

// Everything needed to handle a component of unknown type: `create` builds it, toOwner gives the
// address the fields work on, and the two lists say what may be set or called.
struct ComponentInfo {
    std::string name;
    const ComponentType* type = nullptr;
    // The new component belongs to no object yet; it still has to be attached together with
    // `type`.
    std::function<std::unique_ptr<Component>()> create;
    // Casts to T* before erasing the type. With several base classes the Component part may not
    // lie at the start of T, so turning a Component* directly into void* would give the fields a
    // wrong address.
    void* (*toOwner)(Component*) = nullptr;
    const void* (*toConstOwner)(const Component*) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    /// The component's settings as JSON, in declaration order.
    Json WriteFields(const Component& c) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    /// Registers T (idempotent). T's static Reflect(TypeBuilder<T>&), if any, declares its settings.
    template <class T>
    const ComponentInfo& Register() {
        // The check is by C++ type, so a second call returns the first entry and does not run
        // Reflect again.
        if (const ComponentInfo* existing = Find(std::type_index(typeid(T)))) return *existing;
        auto info = std::make_unique<ComponentInfo>();
        info->name = std::string(T::StaticTypeName);
        info->type = &detail::TypeOf<T>();
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->toOwner = [](Component* c) -> void* { return static_cast<T*>(c); };
        info->toConstOwner = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
        // A component without a Reflect still registers and can be created, but has no settings
        // and no methods.
        if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) {
            TypeBuilder<T> builder;
            T::Reflect(builder);
            info->fields = std::move(builder.Fields());
            info->methods = std::move(builder.Methods());
            // A throwaway T supplies the defaults. Its constructor therefore runs during
            // registration with no scene object attached, and must not rely on one.
            const T defaults{};
            // Defaults come from the member initialisers: with `float speed = 90`, the default of
            // "speed" becomes 90. They go through the codec, so they have the same form as values
            // in a scene file.
            for (auto& f : info->fields) f.defaultValue = f.write(&defaults);
        }
        return Add(std::move(info));
    }

    const ComponentInfo* Find(std::string_view name) const;
    const ComponentInfo* Find(std::type_index type) const;
    // typeid gives the component's exact dynamic type. A class derived from a registered one is
    // not found unless it is registered itself.
    const ComponentInfo* FindFor(const Component& c) const { return Find(std::type_index(typeid(c))); }
    std::vector<const ComponentInfo*> All() const;

private:
    const ComponentInfo& Add(std::unique_ptr<ComponentInfo> info);
    // Each info has its own allocation, so its address stays the same when the vector grows and
    // plain pointers to it remain usable.
    std::vector<std::unique_ptr<ComponentInfo>> m_Infos;
    std::unordered_map<std::string, const ComponentInfo*> m_ByName;
    std::unordered_map<std::type_index, const ComponentInfo*> m_ByType;
};

/// A list of method calls bound in a scene file: [{"target": "@Id.Type", "method": "Name", "arg"?}].
class SceneEvent {
public:
    // `method` is a plain pointer and does not keep its MethodInfo alive; `arg` is kept as JSON,
    // the form MethodInfo::invoke takes.
    struct Binding {
        Ref<Component> target;
        std::string targetRef;  ///< as written, for the dump
        const MethodInfo* method = nullptr;
        Json arg;
    };
    /// Calls every binding whose target is alive, in order.
    void Invoke() const;
    bool Empty() const { return m_Bindings.empty(); }
    const std::vector<Binding>& Bindings() const { return m_Bindings; }
    std::vector<Binding>& Bindings() { return m_Bindings; }

private:
    std::vector<Binding> m_Bindings;
};

// Codecs -------------------------------------------------------------------------------------------

namespace detail {
[[noreturn]] void ThrowType(const Json& j, const char* expected);
float ReadFloat(const Json& j);
/// Splits "@Id" / "@Id.Part"; throws FieldError for anything else.
std::pair<std::string, std::string> SplitRef(const Json& j);
SceneObject& ResolveObject(const std::string& id, const ReadContext& ctx);
Component* FindComponentByTypeName(SceneObject& o, std::string_view typeName);
std::string RefText(const SceneObject& o, std::string_view part = {});
}  // namespace detail

/// The name in an asset reference "kind:Name"; nothing for null. Anything else throws FieldError
/// saying it must be `what` (e.g. "an audio clip") asset.
std::optional<std::string> ReadAssetName(const Json& j, std::string_view kind, std::string_view what);

template <>
struct Codec<bool> {
    static std::string Kind() { return "bool"; }
    static void Read(const Json& j, bool& v, const ReadContext&) {
        if (!j.is_boolean()) detail::ThrowType(j, "true or false");
        v = j.get<bool>();
    }
    static Json Write(bool v) { return v; }
};

template <>
struct Codec<int> {
    static std::string Kind() { return "int"; }
    static void Read(const Json& j, int& v, const ReadContext&) {
        // The test is on the JSON type, so 3 is accepted and 3.0 is not, although the values are
        // equal.
        if (!j.is_number_integer()) detail::ThrowType(j, "an integer");
        // Above the signed range, get<long long> would wrap into it.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > INT32_MAX) throw FieldError{"", "integer out of range"};
        const auto value = j.get<long long>();
        // After the unsigned check this mainly catches the negative side, such as -2147483649.
        if (value < INT32_MIN || value > INT32_MAX) throw FieldError{"", "integer out of range"};
        v = static_cast<int>(value);
    }
    static Json Write(int v) { return v; }
};

template <>
struct Codec<float> {
    static std::string Kind() { return "float"; }
    static void Read(const Json& j, float& v, const ReadContext&) { v = detail::ReadFloat(j); }
    static Json Write(float v) { return v; }
};

template <>
struct Codec<double> {
    // Shares its kind with float, so a schema derived from the kind is the same for both.
    static std::string Kind() { return "float"; }
    static void Read(const Json& j, double& v, const ReadContext&) {
        if (!j.is_number()) detail::ThrowType(j, "a number");
        v = j.get<double>();
    }
    static Json Write(double v) { return v; }
};

template <>
struct Codec<std::string> {
    static std::string Kind() { return "string"; }
    static void Read(const Json& j, std::string& v, const ReadContext&) {
        if (!j.is_string()) detail::ThrowType(j, "a string");
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string Kind() { return "vec" + std::to_string(N); }
    static void Read(const Json& j, V& v, const ReadContext&) {
        if (!j.is_array() || j.size() != N) throw FieldError{"", "must be an array of " + std::to_string(N) + " numbers"};
        for (glm::length_t i = 0; i < N; ++i) {
            try {
                v[i] = detail::ReadFloat(j[static_cast<size_t>(i)]);
            } catch (FieldError& e) {
                // The elements are single numbers with no path of their own, so the index is the
                // whole path: [0, "a", 0] fails at "[1]".
                e.path = "[" + std::to_string(i) + "]";
                throw;
            }
        }
    }
    static Json Write(const V& v) {
        Json a = Json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

/// Rotations are written as Euler degrees [x, y, z].
template <>
struct Codec<Quat> {
    static std::string Kind() { return "rotation"; }
    static void Read(const Json& j, Quat& q, const ReadContext& ctx) {
        Vec3 e;
        // Going through the vector codec gives a bad angle the same "[i]" path as any other
        // vector.
        Codec<Vec3>::Read(j, e, ctx);
        q = Math::Euler(e);
    }
    // Different angles can describe one rotation, so the numbers written may differ from those
    // once read.
    static Json Write(const Quat& q) { return Codec<Vec3>::Write(Math::EulerAngles(q)); }
};

/// Colours: [r, g, b] or [r, g, b, a], channels 0..1.
template <>
struct Codec<Color> {
    static std::string Kind() { return "color"; }
    static void Read(const Json& j, Color& c, const ReadContext&);
    // Writes four channels even if the colour was given with three.
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <NamedEnum E>
struct Codec<E> {
    static std::string Kind() { return "enum"; }
    static Json Schema() {
        Json names = Json::array();
        for (const char* n : TfEnumNames(E{})) names.push_back(n);
        return Json{{"enum", names}};
    }
    static void Read(const Json& j, E& v, const ReadContext&) {
        // The value E{} just selects the right overload; TfEnumNames ignores it.
        const auto names = TfEnumNames(E{});
        if (j.is_string()) {
            const auto s = j.get<std::string>();
            for (size_t i = 0; i < names.size(); ++i)
                if (s == names[i]) {
                    // The position in the list is the value, so the names must follow the
                    // enumerators without gaps. With "Off", "Slow", "Fast", reading "Fast" gives
                    // 2.
                    v = static_cast<E>(i);
                    return;
                }
        }
        // Reached by an unknown name and by JSON that is not a string, so a number is refused even
        // if it matches an enumerator.
        std::string allowed;
        for (const char* n : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
        throw FieldError{"", "must be one of " + allowed};
    }
    static Json Write(E v) {
        const auto names = TfEnumNames(E{});
        // A negative value becomes a huge index here, fails the bounds test and is written as a
        // number like any other value without a name.
        const auto i = static_cast<size_t>(v);
        return i < names.size() ? Json(names[i]) : Json(static_cast<int>(v));
    }
};

template <class V>
struct Codec<std::vector<V>> {
    static std::string Kind() { return "list<" + Codec<V>::Kind() + ">"; }
    static Json Schema() { return Json{{"type", "array"}, {"items", detail::SchemaFor<V>()}}; }
    static void Read(const Json& j, std::vector<V>& out, const ReadContext& ctx) {
        if (!j.is_array()) detail::ThrowType(j, "an array");
        // Elements are decoded into a separate list that replaces `out` at the end, so a failure
        // leaves the old list as it was. V must be default-constructible.
        std::vector<V> values(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<V>::Read(j[i], values[i], ctx);
            } catch (FieldError& e) {
                // Puts the index in front of the path from the element: an error at ".x" in the
                // third element becomes "[2].x".
                e.path = "[" + std::to_string(i) + "]" + e.path;
                throw;
            }
        }
        out = std::move(values);
    }
    static Json Write(const std::vector<V>& values) {
        Json a = Json::array();
        for (const auto& v : values) a.push_back(Codec<V>::Write(v));
        return a;
    }
};

template <>
struct Codec<Ref<SceneObject>> {
    static std::string Kind() { return "object"; }
    static void Read(const Json& j, Ref<SceneObject>& r, const ReadContext& ctx) {
        if (j.is_null()) {
            r.Reset();
            return;
        }
        auto [id, part] = detail::SplitRef(j);
        // "@Door" is accepted here while "@Door.Spin" is not, since the setting holds an object.
        if (!part.empty()) throw FieldError{"", "must name an object (\"@Id\"), not a component"};
        r.Reset(&detail::ResolveObject(id, ctx));
    }
    static Json Write(const Ref<SceneObject>& r) { return r ? Json(detail::RefText(*r)) : Json(nullptr); }
};

template <class C>
    requires std::is_base_of_v<Component, C>
struct Codec<Ref<C>> {
    static std::string Kind() { return "ref<" + std::string(C::StaticTypeName) + ">"; }
    static void Read(const Json& j, Ref<C>& r, const ReadContext& ctx) {
        if (j.is_null()) {
            r.Reset();
            return;
        }
        auto [id, part] = detail::SplitRef(j);
        SceneObject& o = detail::ResolveObject(id, ctx);
        C* target = nullptr;
        // "@Id" takes the object's component of type C. "@Id.Type" looks up the named type first
        // and then checks that it is a C, so a setting of a base type can point to a particular
        // derived one.
        if (part.empty()) {
            target = o.GetComponent<C>();
            if (!target) throw FieldError{"", "object \"" + id + "\" has no " + std::string(C::StaticTypeName)};
        } else {
            Component* c = detail::FindComponentByTypeName(o, part);
            if (!c) throw FieldError{"", "object \"" + id + "\" has no " + part};
            target = dynamic_cast<C*>(c);
            if (!target) throw FieldError{"", part + " is not a " + std::string(C::StaticTypeName)};
        }
        r.Reset(target);
    }
    static Json Write(const Ref<C>& r) {
        // Writes the component's own type name and not C, so reading the text back looks for the
        // same type.
        return r ? Json(detail::RefText(r->GetSceneObject(), r->TypeName())) : Json(nullptr);
    }
};

/// Plain structs with a static Reflect(RecordBuilder<R>&) are JSON objects.
template <class R>
    requires requires(RecordBuilder<R>& b) { R::Reflect(b); }
// Chosen for a type whose static Reflect accepts a RecordBuilder<R>. Records may contain lists and
// other records, since each field goes through its own codec.
struct Codec<R> {
    static std::string Kind() { return "record"; }
    static Json Schema() {
        Json properties = Json::object();
        for (const auto& f : Fields()) properties[f.name] = f.schema;
        return Json{{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
    }
    // Reflect runs once, on first use, and the list is then shared by all reads and writes of R.
    // Fields returns a reference, so std::move is needed to take the vector over without copying
    // it.
    static std::vector<FieldInfo>& Fields() {
        static std::vector<FieldInfo> fields = [] {
            RecordBuilder<R> b;
            R::Reflect(b);
            return std::move(b.Fields());
        }();
        return fields;
    }
    static void Read(const Json& j, R& out, const ReadContext& ctx) {
        if (!j.is_object()) detail::ThrowType(j, "an object");
        // Works on a copy that starts from the present value: missing keys keep what they had, and
        // `out` changes only if every key was read successfully.
        R value = out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* field = nullptr;
            for (const auto& f : Fields())
                if (f.name == it.key()) field = &f;
            if (!field) throw FieldError{"." + it.key(), "unknown setting"};
            try {
                // Uses the checked Read, so ranges declared inside a record apply wherever the
                // record is used.
                field->Read(&value, it.value(), ctx);
            } catch (FieldError& e) {
                // Adds the key in front: an error at "[1]" in the field "size" becomes ".size[1]",
                // and an outer list adds its index in turn.
                e.path = "." + it.key() + e.path;
                throw;
            }
        }
        out = std::move(value);
    }
    static Json Write(const R& r) {
        Json o = Json::object();
        for (const auto& f : Fields()) o[f.name] = f.write(&r);
        return o;
    }
};

template <>
struct Codec<SceneEvent> {
    static std::string Kind() { return "event"; }
    static void Read(const Json& j, SceneEvent& e, const ReadContext& ctx);
    static Json Write(const SceneEvent& e);
};

template <class V>
Json detail::SchemaFor() {
    // A codec with a Schema of its own describes details that its kind does not carry, such as an
    // enumeration's names or a record's properties. A new codec without one depends on
    // SchemaForKind handling its kind.
    if constexpr (requires { Codec<V>::Schema(); })
        return Codec<V>::Schema();
    else
        return SchemaForKind(Codec<V>::Kind());
}

}  // namespace tf
