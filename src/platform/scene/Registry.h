#pragma once
// Reflection for the component registry: what a component's Reflect declares (its settings with
// name, type and allowed range, and its bindable methods) and how each setting type is read and
// written. Light on purpose: every component includes it, so JSON is only declared here and the
// codecs' work is done in .cpp files. The registry itself, which builds a component's entry from
// its Reflect, is platform/scene/ComponentRegistry.h.
//
//   struct Spin : tf::Component {
//       TF_COMPONENT(Spin)
//   public:
//       float speed = 90;
//       static void Reflect(tf::TypeBuilder<Spin>& t);
//   };
//   void Spin::Reflect(tf::TypeBuilder<Spin>& t) { t.Field("speed", &Spin::speed).Range(0, 720); }
//   tf::ComponentRegistry::Instance().Register<Spin>();
//
// A codec has Kind(), Read(const Json&, V&, const ReadContext&) and Write(const V&, Json& out)
// (out, not returned, so that callers need no complete JSON type), and may have Schema(Json& out).

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace tf {

using Json = nlohmann::json;

class ComponentRegistry;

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

struct FieldInfo {
    std::string name;
    std::string kind;
    std::optional<double> min, max;
    /// A reference the component cannot work without: one that starts with it null (or naming an
    /// object that is gone) logs one error naming it and stays inert. Components only: a record's
    /// setting is required through the component that holds the record.
    bool required = false;
    /// For references: whether the owner's reference names a live target.
    std::function<bool(const void* owner)> isSet;
    /// JSON Schema of the value, without the range (`tidefang schema` adds it).
    void (*schema)(Json& out) = nullptr;
    /// The value in a default-made owner; set when the owner type is registered.
    std::shared_ptr<const Json> defaultValue;
    std::function<void(void* owner, const Json&, const ReadContext&)> read;
    std::function<void(const void* owner, Json& out)> write;

    /// Reads with the range check; throws FieldError.
    void Read(void* owner, const Json& value, const ReadContext& ctx) const;
};

namespace detail {
template <class V>
inline constexpr bool IsRef = false;
template <class T>
inline constexpr bool IsRef<Ref<T>> = true;

/// The JSON Schema of a setting type: its codec's Schema() when it has one, else from its kind.
template <class V>
void SchemaFor(Json& out);
void SchemaForKind(const std::string& kind, Json& out);

// What the template codecs below need from JSON, done in Codecs.cpp.
[[noreturn]] void ThrowType(const Json& j, const char* expected);
float ReadFloat(const Json& j);
bool IsNull(const Json& j);
/// The size of an array; throws "must be an array" for anything else.
size_t ArraySize(const Json& j);
const Json& Item(const Json& array, size_t i);
/// Makes `out` an empty array; Append adds a null element to it and returns that element.
void MakeArray(Json& out);
Json& Append(Json& array);
void ArraySchema(Json& out, void (*items)(Json&));
void ReadFloats(const Json& j, float* out, int n);
void WriteFloats(const float* v, int n, Json& out);
int ReadEnum(const Json& j, std::span<const char* const> names);
void WriteEnum(int value, std::span<const char* const> names, Json& out);
void EnumSchema(std::span<const char* const> names, Json& out);
/// Records: unknown keys are refused, missing ones keep the value's own.
void ReadRecord(const Json& j, const std::vector<FieldInfo>& fields, void* value, const ReadContext& ctx);
void WriteRecord(const std::vector<FieldInfo>& fields, const void* value, Json& out);
void RecordSchema(const std::vector<FieldInfo>& fields, Json& out);
/// Splits "@Id" / "@Id.Part"; throws FieldError for anything else.
std::pair<std::string, std::string> SplitRef(const Json& j);
SceneObject& ResolveObject(const std::string& id, const ReadContext& ctx);
Component* FindComponentByTypeName(SceneObject& o, std::string_view typeName);
std::string RefText(const SceneObject& o, std::string_view part = {});
/// "@Id" or "@Id.Part" for an object, null for none.
void WriteRef(const SceneObject* o, std::string_view part, Json& out);
}  // namespace detail

/// Fields of a record (a plain struct inside settings) or a component.
template <class Owner>
class FieldList {
public:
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
        /// The component needs this reference: see FieldInfo::required. Only for references.
        FieldRef& Required() {
            if (!m_Field.isSet) throw FieldError{m_Field.name, "only a reference can be required"};
            m_Field.required = true;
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
        f.schema = &detail::SchemaFor<V>;
        if constexpr (detail::IsRef<V>)
            f.isSet = [member](const void* owner) { return static_cast<bool>(static_cast<const Owner*>(owner)->*member); };
        f.read = [member](void* owner, const Json& j, const ReadContext& ctx) {
            Codec<V>::Read(j, static_cast<Owner*>(owner)->*member, ctx);
        };
        f.write = [member](const void* owner, Json& out) {
            Codec<V>::Write(static_cast<const Owner*>(owner)->*member, out);
        };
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
        f.schema = &detail::SchemaFor<Value>;
        f.read = [set](void* owner, const Json& j, const ReadContext& ctx) {
            Value v{};
            Codec<Value>::Read(j, v, ctx);
            (static_cast<Owner*>(owner)->*set)(v);
        };
        f.write = [get](const void* owner, Json& out) {
            Codec<Value>::Write((static_cast<const Owner*>(owner)->*get)(), out);
        };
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

template <class T>
class TypeBuilder : public FieldList<T> {
public:
    /// A method that button bindings and scene events may call.
    template <class Base>
        requires std::is_base_of_v<Base, T>
    TypeBuilder& Method(std::string name, void (Base::*method)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.check = [](const Json& arg) {
            if (!detail::IsNull(arg)) throw FieldError{"", "takes no argument"};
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
            Arg value{};
            Codec<Arg>::Read(arg, value, NoRefs());
        };
        m.invoke = [method](Component& c, const Json& arg) {
            Arg value{};
            Codec<Arg>::Read(arg, value, NoRefs());
            (static_cast<T&>(c).*method)(value);
        };
        m_Methods.push_back(std::move(m));
        return *this;
    }
    std::vector<MethodInfo>& Methods() { return m_Methods; }

private:
    /// Method arguments are plain values: they name no objects.
    struct NoRefs : ReadContext {
        SceneObject* FindObject(std::string_view) const override { return nullptr; }
    };
    std::vector<MethodInfo> m_Methods;
};

/// A list of method calls bound in a scene file: [{"target": "@Id.Type", "method": "Name", "arg"?}].
class SceneEvent {
public:
    struct Binding {
        Ref<Component> target;
        std::string targetRef;  ///< as written, for the dump
        const MethodInfo* method = nullptr;
        std::shared_ptr<const Json> arg;  ///< null when the binding has none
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
// The fixed ones are defined in Codecs.cpp; the templates only walk their values and leave every
// JSON operation to the detail functions.

/// The name in an asset reference "kind:Name"; nothing for null. Anything else throws FieldError
/// saying it must be `what` (e.g. "an audio clip") asset.
std::optional<std::string> ReadAssetName(const Json& j, std::string_view kind, std::string_view what);

template <>
struct Codec<bool> {
    static std::string Kind() { return "bool"; }
    static void Read(const Json& j, bool& v, const ReadContext&);
    static void Write(bool v, Json& out);
};

template <>
struct Codec<int> {
    static std::string Kind() { return "int"; }
    static void Read(const Json& j, int& v, const ReadContext&);
    static void Write(int v, Json& out);
};

template <>
struct Codec<float> {
    static std::string Kind() { return "float"; }
    static void Read(const Json& j, float& v, const ReadContext&) { v = detail::ReadFloat(j); }
    static void Write(float v, Json& out);
};

template <>
struct Codec<double> {
    static std::string Kind() { return "float"; }
    static void Read(const Json& j, double& v, const ReadContext&);
    static void Write(double v, Json& out);
};

template <>
struct Codec<std::string> {
    static std::string Kind() { return "string"; }
    static void Read(const Json& j, std::string& v, const ReadContext&);
    static void Write(const std::string& v, Json& out);
};

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string Kind() { return "vec" + std::to_string(N); }
    static void Read(const Json& j, V& v, const ReadContext&) {
        float values[N];
        detail::ReadFloats(j, values, N);
        for (glm::length_t i = 0; i < N; ++i) v[i] = values[i];
    }
    static void Write(const V& v, Json& out) {
        float values[N];
        for (glm::length_t i = 0; i < N; ++i) values[i] = v[i];
        detail::WriteFloats(values, N, out);
    }
};

/// Rotations are written as Euler degrees [x, y, z].
template <>
struct Codec<Quat> {
    static std::string Kind() { return "rotation"; }
    static void Read(const Json& j, Quat& q, const ReadContext& ctx) {
        Vec3 e;
        Codec<Vec3>::Read(j, e, ctx);
        q = Math::Euler(e);
    }
    static void Write(const Quat& q, Json& out) { Codec<Vec3>::Write(Math::EulerAngles(q), out); }
};

/// Colours: [r, g, b] or [r, g, b, a], channels 0..1.
template <>
struct Codec<Color> {
    static std::string Kind() { return "color"; }
    static void Read(const Json& j, Color& c, const ReadContext&);
    static void Write(const Color& c, Json& out);
};

template <NamedEnum E>
struct Codec<E> {
    static std::string Kind() { return "enum"; }
    static void Schema(Json& out) { detail::EnumSchema(TfEnumNames(E{}), out); }
    static void Read(const Json& j, E& v, const ReadContext&) { v = static_cast<E>(detail::ReadEnum(j, TfEnumNames(E{}))); }
    static void Write(E v, Json& out) { detail::WriteEnum(static_cast<int>(v), TfEnumNames(E{}), out); }
};

template <class V>
struct Codec<std::vector<V>> {
    static std::string Kind() { return "list<" + Codec<V>::Kind() + ">"; }
    static void Schema(Json& out) { detail::ArraySchema(out, &detail::SchemaFor<V>); }
    static void Read(const Json& j, std::vector<V>& out, const ReadContext& ctx) {
        std::vector<V> values(detail::ArraySize(j));
        for (size_t i = 0; i < values.size(); ++i) {
            try {
                Codec<V>::Read(detail::Item(j, i), values[i], ctx);
            } catch (FieldError& e) {
                e.path = "[" + std::to_string(i) + "]" + e.path;
                throw;
            }
        }
        out = std::move(values);
    }
    static void Write(const std::vector<V>& values, Json& out) {
        detail::MakeArray(out);
        for (const auto& v : values) Codec<V>::Write(v, detail::Append(out));
    }
};

template <>
struct Codec<Ref<SceneObject>> {
    static std::string Kind() { return "object"; }
    static void Read(const Json& j, Ref<SceneObject>& r, const ReadContext& ctx);
    static void Write(const Ref<SceneObject>& r, Json& out) { detail::WriteRef(r.Get(), {}, out); }
};

template <class C>
    requires std::is_base_of_v<Component, C>
struct Codec<Ref<C>> {
    static std::string Kind() { return "ref<" + std::string(C::StaticTypeName) + ">"; }
    static void Read(const Json& j, Ref<C>& r, const ReadContext& ctx) {
        if (detail::IsNull(j)) {
            r.Reset();
            return;
        }
        auto [id, part] = detail::SplitRef(j);
        SceneObject& o = detail::ResolveObject(id, ctx);
        C* target = nullptr;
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
    static void Write(const Ref<C>& r, Json& out) {
        detail::WriteRef(r ? &r->GetSceneObject() : nullptr, r ? r->TypeName() : std::string_view(), out);
    }
};

/// Plain structs with a static Reflect(RecordBuilder<R>&) are JSON objects.
template <class R>
    requires requires(RecordBuilder<R>& b) { R::Reflect(b); }
struct Codec<R> {
    static std::string Kind() { return "record"; }
    static void Schema(Json& out) { detail::RecordSchema(Fields(), out); }
    static std::vector<FieldInfo>& Fields() {
        static std::vector<FieldInfo> fields = [] {
            RecordBuilder<R> b;
            R::Reflect(b);
            for (const auto& f : b.Fields())
                if (f.required) throw FieldError{f.name, "a record's setting cannot be required"};
            return std::move(b.Fields());
        }();
        return fields;
    }
    static void Read(const Json& j, R& out, const ReadContext& ctx) {
        R value = out;
        detail::ReadRecord(j, Fields(), &value, ctx);
        out = std::move(value);
    }
    static void Write(const R& r, Json& out) { detail::WriteRecord(Fields(), &r, out); }
};

template <>
struct Codec<SceneEvent> {
    static std::string Kind() { return "event"; }
    static void Read(const Json& j, SceneEvent& e, const ReadContext& ctx);
    static void Write(const SceneEvent& e, Json& out);
};

template <class V>
void detail::SchemaFor(Json& out) {
    if constexpr (requires(Json& j) { Codec<V>::Schema(j); })
        Codec<V>::Schema(out);
    else
        SchemaForKind(Codec<V>::Kind(), out);
}

}  // namespace tf
