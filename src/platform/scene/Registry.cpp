/*
 * Converts component fields and scene events between JSON and memory, and keeps the table of
 * component types this relies on. FieldInfo::Read checks the limits first, then runs the field's
 * own reader. Readers throw FieldError with a path relative to the value they were given, and
 * enclosing readers put their own part in front, so the final path leads to the exact element.
 * Reading an event also looks up its method in the registry, so the target's type must be
 * registered by then.
 */
#include "platform/scene/Registry.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/Log.h"

namespace tf {

namespace detail {

// The path stays empty because only the caller knows which element or key it was reading.
[[noreturn]] void ThrowType(const Json& j, const char* expected) {
    throw FieldError{"", std::string("must be ") + expected + ", not " + j.type_name()};
}

float ReadFloat(const Json& j) {
    if (!j.is_number()) ThrowType(j, "a number");
    const double v = j.get<double>();
    if (!std::isfinite(v)) throw FieldError{"", "must be a finite number"};
    // Checked as the float it is kept in: 1e39 is a fine double but an infinite float.
    const float f = static_cast<float>(v);
    if (!std::isfinite(f)) throw FieldError{"", "value " + j.dump() + " is out of range for a float"};
    return f;
}

// Splits at the last dot, so an id may itself contain dots if a part follows: "@a.b.Transform"
// gives "a.b" and "Transform", while "@Door" gives "Door" and an empty part.
std::pair<std::string, std::string> SplitRef(const Json& j) {
    if (!j.is_string()) ThrowType(j, "a reference (\"@Id\", \"@Id.Transform\" or \"@Id.Type\") or null");
    const auto s = j.get<std::string>();
    if (s.size() < 2 || s[0] != '@')
        throw FieldError{"", "\"" + s + "\" is not a reference (\"@Id\", \"@Id.Transform\" or \"@Id.Type\")"};
    const auto dot = s.rfind('.');
    // A dot right after '@' would leave an empty id, so "@.x" is taken whole as the id ".x".
    if (dot == std::string::npos || dot == 1) return {s.substr(1), ""};
    return {s.substr(1, dot - 1), s.substr(dot + 1)};
}

SceneObject& ResolveObject(const std::string& id, const ReadContext& ctx) {
    SceneObject* o = ctx.FindObject(id);
    if (!o) throw FieldError{"", "no object with id \"" + id + "\""};
    return *o;
}

// Matches the exact type name and returns the first hit when an object carries several of that
// type. The object keeps ownership; null means no match.
Component* FindComponentByTypeName(SceneObject& o, std::string_view typeName) {
    for (const auto& c : o.Components())
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}

std::string RefText(const SceneObject& o, std::string_view part) {
    std::string s = "@" + o.Id();
    if (!part.empty()) s += "." + std::string(part);
    return s;
}

}  // namespace detail

// Plain ASCII ranges keep the answer independent of the locale. Neither dots nor slashes pass, so
// "../x" is refused.
bool IsAssetName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
    });
}

// Null means no asset and gives nullopt. With kind "clip", "clip:Run" gives "Run"; the rest after
// the prefix is not checked here, so "clip:" gives an empty name, which IsAssetName refuses.
std::optional<std::string> ReadAssetName(const Json& j, std::string_view kind, std::string_view what) {
    if (j.is_null()) return std::nullopt;
    const std::string prefix = std::string(kind) + ":";
    if (!j.is_string() || !j.get_ref<const std::string&>().starts_with(prefix))
        throw FieldError{"", "must be " + std::string(what) + " asset (\"" + prefix + "Name\")"};
    return j.get_ref<const std::string&>().substr(prefix.size());
}

void Codec<Color>::Read(const Json& j, Color& c, const ReadContext&) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw FieldError{"", "must be an array of 3 or 4 numbers (r, g, b, a in 0..1)"};
    // Alpha starts at 1, so a colour of three numbers is opaque.
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            v[i] = detail::ReadFloat(j[i]);
        } catch (FieldError& e) {
            // ReadFloat does not know the index, so it is added here before the same exception
            // travels on: a string in second place is reported at "[1]".
            e.path = "[" + std::to_string(i) + "]";
            throw;
        }
    }
    c = {v[0], v[1], v[2], v[3]};
}

namespace {

// Limits are inclusive and apply to every number inside nested arrays: with a minimum of 0, [1,
// -2] fails at "[1]". Other values pass, since a wrong type is for the field's reader to report.
void CheckRange(const FieldInfo& f, const Json& value, const std::string& path) {
    if (value.is_number()) {
        const double v = value.get<double>();
        std::ostringstream text;
        if (f.min && v < *f.min) {
            text << "value " << value.dump() << " is below the minimum " << *f.min;
            throw FieldError{path, text.str()};
        }
        if (f.max && v > *f.max) {
            text << "value " << value.dump() << " is above the maximum " << *f.max;
            throw FieldError{path, text.str()};
        }
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) CheckRange(f, value[i], path + "[" + std::to_string(i) + "]");
    }
}

}  // namespace

// These fragments describe what the readers accept, so a codec whose format changes needs the
// matching change here.
Json detail::SchemaForKind(const std::string& kind) {
    const auto numbers = [](int n) {
        return Json{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
    };
    if (kind == "bool") return {{"type", "boolean"}};
    if (kind == "int") return {{"type", "integer"}};
    if (kind == "float") return {{"type", "number"}};
    if (kind == "string") return {{"type", "string"}};
    if (kind == "rotation") return numbers(3);
    // "vec3" gives '3' - '0' = 3 numbers; a name such as "vec5" falls through to the asset case.
    if (kind.starts_with("vec") && kind.size() == 4 && kind[3] >= '2' && kind[3] <= '4') return numbers(kind[3] - '0');
    if (kind == "color")
        return {{"type", "array"},
                {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}},
                {"minItems", 3},
                {"maxItems", 4}};
    if (kind == "object" || kind.starts_with("ref<")) {
        const std::string what = kind == "object" ? "\"@Id\"" : "\"@Id\" or \"@Id.Type\"";
        return {{"type", {"string", "null"}}, {"pattern", "^@"}, {"description", "a reference: " + what}};
    }
    if (kind == "event") {
        // "arg" has an empty schema, which accepts any value, because its type depends on the
        // bound method.
        const Json binding = {{"type", "object"},
                              {"required", {"target", "method"}},
                              {"properties", {{"target", {{"type", "string"}, {"pattern", "^@"}}},
                                              {"method", {{"type", "string"}}},
                                              {"arg", Json::object()}}},
                              {"additionalProperties", false}};
        return {{"type", "array"}, {"items", binding}};
    }
    // Every other kind names an asset: "kind:Name".
    return {{"type", {"string", "null"}}, {"pattern", "^" + kind + ":"}, {"description", "a " + kind + " asset"}};
}

void FieldInfo::Read(void* owner, const Json& value, const ReadContext& ctx) const {
    // Checked before the reader runs, so a value out of range leaves the owner untouched.
    if (min || max) CheckRange(*this, value, "");
    read(owner, value, ctx);
}

const FieldInfo* ComponentInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ComponentInfo::FindMethod(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

Json ComponentInfo::WriteFields(const Component& c) const {
    Json out = Json::object();
    // The writers take an untyped pointer, so the conversion to the owner's address has to happen
    // here, while the type is still known.
    const void* owner = toConstOwner(&c);
    for (const auto& f : fields) out[f.name] = f.write(owner);
    return out;
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

// The lookup tables hold plain pointers and m_Infos owns the objects. Growing m_Infos moves only
// the owning pointers, so the returned reference stays valid. A repeated name takes over the
// lookup by name.
const ComponentInfo& ComponentRegistry::Add(std::unique_ptr<ComponentInfo> info) {
    const ComponentInfo& ref = *info;
    m_ByName[ref.name] = &ref;
    m_ByType.emplace(ref.type->type, &ref);
    m_Infos.push_back(std::move(info));
    return ref;
}

const ComponentInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = m_ByName.find(std::string(name));
    return it == m_ByName.end() ? nullptr : it->second;
}

// Matches the exact type: a derived class that was not registered itself is not found through its
// base.
const ComponentInfo* ComponentRegistry::Find(std::type_index type) const {
    auto it = m_ByType.find(type);
    return it == m_ByType.end() ? nullptr : it->second;
}

std::vector<const ComponentInfo*> ComponentRegistry::All() const {
    std::vector<const ComponentInfo*> out;
    for (const auto& i : m_Infos) out.push_back(i.get());
    return out;
}

// Scene events -------------------------------------------------------------------------------------

void SceneEvent::Invoke() const {
    // Copy first: a call may rebind or destroy what it belongs to.
    const auto bindings = m_Bindings;
    // The target is tested just before its own call, since an earlier binding may have destroyed
    // it. The method needs no test because reading refuses a binding without one.
    for (const auto& b : bindings)
        if (Component* c = b.target.Get()) b.method->invoke(*c, b.arg);
}

// Collects the bindings in a local list and stores them only when all are valid, so an error
// halfway leaves the event as it was.
void Codec<SceneEvent>::Read(const Json& j, SceneEvent& e, const ReadContext& ctx) {
    if (!j.is_array()) detail::ThrowType(j, "an array of {\"target\", \"method\", \"arg\"?}");
    std::vector<SceneEvent::Binding> bindings;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = "[" + std::to_string(i) + "]";
        const Json& b = j[i];
        if (!b.is_object()) throw FieldError{at, "must be an object {\"target\", \"method\", \"arg\"?}"};
        // A misspelt key such as "args" is reported at "[0].args" instead of being silently
        // dropped.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
                throw FieldError{at + "." + it.key(), "unknown key"};
        if (!b.contains("target")) throw FieldError{at, "missing \"target\""};
        // contains must come first: indexing a const object with a missing key is undefined.
        if (!b.contains("method") || !b["method"].is_string()) throw FieldError{at + ".method", "must be a method name"};
        SceneEvent::Binding binding;
        try {
            auto [id, part] = detail::SplitRef(b["target"]);
            SceneObject& o = detail::ResolveObject(id, ctx);
            // Methods belong to components, so a bare "@Door" is not enough here.
            if (part.empty()) throw FieldError{"", "must name a component (\"@Id.Type\")"};
            Component* c = detail::FindComponentByTypeName(o, part);
            if (!c) throw FieldError{"", "object \"" + id + "\" has no " + part};
            binding.target.Reset(c);
            // The text is kept so that Write can still name the target after it is gone.
            binding.targetRef = b["target"].get<std::string>();
        } catch (FieldError& err) {
            err.path = at + ".target" + err.path;
            throw;
        }
        const ComponentInfo* info = ComponentRegistry::Instance().FindFor(*binding.target);
        const std::string method = b["method"].get<std::string>();
        // An unregistered type and an unknown method both end as null and share the error below.
        binding.method = info ? info->FindMethod(method) : nullptr;
        if (!binding.method)
            throw FieldError{at + ".method", std::string(binding.target->TypeName()) + " has no bindable method \"" + method + "\""};
        // A missing argument becomes null and is checked as well, so a method can refuse it at
        // load time rather than when the event fires.
        binding.arg = b.contains("arg") ? b["arg"] : Json(nullptr);
        try {
            binding.method->check(binding.arg);
        } catch (FieldError& err) {
            err.path = at + ".arg" + err.path;
            throw;
        }
        bindings.push_back(std::move(binding));
    }
    e.Bindings() = std::move(bindings);
}

Json Codec<SceneEvent>::Write(const SceneEvent& e) {
    Json a = Json::array();
    for (const auto& b : e.Bindings()) {
        // A live target is written from its current id and type, a lost one from the text it was
        // read from.
        Json o{{"target", b.target ? Json(detail::RefText(b.target->GetSceneObject(), b.target->TypeName()))
                                   : Json(b.targetRef)},
               {"method", b.method->name}};
        // Leaving out a null argument loses nothing, as Read turns a missing one back into null.
        if (!b.arg.is_null()) o["arg"] = b.arg;
        a.push_back(std::move(o));
    }
    return a;
}

}  // namespace tf
