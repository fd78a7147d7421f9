/*
 * Carries out the reading and writing of reflected settings, the lookup of component types, and
 * the calls that scene files bind to events. Add stores each type's entry, which is then found by
 * name or by C++ type and used to write settings or find a method. The event codec resolves
 * target, method and argument while reading, so Invoke only has to call them. Entries are never
 * removed, so pointers to them, such as the lookup maps hold, stay good as long as the registry.
 */
#include "platform/scene/ComponentRegistry.h"

#include <sstream>

namespace tf {

namespace {

// Both bounds are inclusive. Arrays are checked element by element at any depth: with a minimum of
// 0, [1, -2] fails with the path "[1]". Other types pass, leaving the codec to reject them.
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

// The range is checked on the JSON before the codec runs, so a value out of range leaves the owner
// untouched.
void FieldInfo::Read(void* owner, const Json& value, const ReadContext& ctx) const {
    if (min || max) CheckRange(*this, value, "");
    read(owner, value, ctx);
}

Json SchemaOf(const FieldInfo& f) {
    Json out;
    f.schema(out);
    return out;
}

Json WriteField(const FieldInfo& f, const void* owner) {
    Json out;
    f.write(owner, out);
    return out;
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
    // The field functions take an untyped pointer to the concrete component. This conversion goes
    // through the real type, whose address may differ from that of its Component base, so &c can't
    // be passed directly.
    const void* owner = toConstOwner(&c);
    for (const auto& f : fields) f.write(owner, out[f.name]);
    return out;
}

std::string ComponentInfo::MissingRequired(const Component& c) const {
    std::string missing;
    const void* owner = toConstOwner(&c);
    // isSet is called only for required fields.
    for (const auto& f : fields)
        if (f.required && !f.isSet(owner)) missing += (missing.empty() ? "" : " ") + f.name;
    return missing;
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentInfo& ComponentRegistry::Add(std::unique_ptr<ComponentInfo> info) {
    // Moving the unique_ptr below moves only the pointer, so this reference and the addresses in
    // the maps stay valid as m_Infos grows.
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

// Matches the exact type only: a class derived from a registered one is not found unless it is
// registered itself.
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
    // Stands in as a null argument for bindings that have none.
    static const Json none;
    for (const auto& b : bindings)
        if (Component* c = b.target.Get()) b.method->invoke(*c, b.arg ? *b.arg : none);
}

// Bindings are collected aside and handed over at the end, so an error in any of them leaves the
// event as it was.
void Codec<SceneEvent>::Read(const Json& j, SceneEvent& e, const ReadContext& ctx) {
    if (!j.is_array()) detail::ThrowType(j, "an array of {\"target\", \"method\", \"arg\"?}");
    std::vector<SceneEvent::Binding> bindings;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = "[" + std::to_string(i) + "]";
        const Json& b = j[i];
        if (!b.is_object()) throw FieldError{at, "must be an object {\"target\", \"method\", \"arg\"?}"};
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
                throw FieldError{at + "." + it.key(), "unknown key"};
        if (!b.contains("target")) throw FieldError{at, "missing \"target\""};
        if (!b.contains("method") || !b["method"].is_string()) throw FieldError{at + ".method", "must be a method name"};
        SceneEvent::Binding binding;
        try {
            auto [id, part] = detail::SplitRef(b["target"]);
            SceneObject& o = detail::ResolveObject(id, ctx);
            if (part.empty()) throw FieldError{"", "must name a component (\"@Id.Type\")"};
            Component* c = detail::FindComponentByTypeName(o, part);
            if (!c) throw FieldError{"", "object \"" + id + "\" has no " + part};
            binding.target.Reset(c);
            // The text is kept so that Write can still name the target after it is gone.
            binding.targetRef = b["target"].get<std::string>();
        } catch (FieldError& err) {
            // An unknown object in the third binding is thus reported at "[2].target".
            err.path = at + ".target" + err.path;
            throw;
        }
        const ComponentInfo* info = ComponentRegistry::Instance().FindFor(*binding.target);
        const std::string method = b["method"].get<std::string>();
        binding.method = info ? info->FindMethod(method) : nullptr;
        if (!binding.method)
            throw FieldError{at + ".method", std::string(binding.target->TypeName()) + " has no bindable method \"" + method + "\""};
        const Json arg = b.contains("arg") ? b["arg"] : Json(nullptr);
        try {
            // Runs for a missing argument too, as null, so a method can refuse that while the
            // scene is read and not when the event fires.
            binding.method->check(arg);
        } catch (FieldError& err) {
            err.path = at + ".arg" + err.path;
            throw;
        }
        // An explicit null counts as no argument, and Write then leaves the key out.
        if (!arg.is_null()) binding.arg = std::make_shared<const Json>(arg);
        bindings.push_back(std::move(binding));
    }
    e.Bindings() = std::move(bindings);
}

void Codec<SceneEvent>::Write(const SceneEvent& e, Json& out) {
    out = Json::array();
    for (const auto& b : e.Bindings()) {
        Json o{{"target", b.target ? Json(detail::RefText(b.target->GetSceneObject(), b.target->TypeName()))
                                   : Json(b.targetRef)},
               {"method", b.method->name}};
        if (b.arg) o["arg"] = *b.arg;
        out.push_back(std::move(o));
    }
}

}  // namespace tf
