#pragma once
// The component registry: for each component type its scene-file name, its settings and its
// bindable methods, taken from the type's Reflect (platform/scene/Registry.h). Scene files, the
// state dump and Clone all go through it. This header brings in JSON; components include only
// Registry.h, and the places that register types or read entries include this one.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/Registry.h"

namespace tf {

/// A value as JSON, through its codec.
template <class V>
Json ToJson(const V& value) {
    Json out;
    Codec<V>::Write(value, out);
    return out;
}

/// A field's JSON Schema (without its range) and its value in `owner`.
Json SchemaOf(const FieldInfo& f);
Json WriteField(const FieldInfo& f, const void* owner);

struct ComponentInfo {
    std::string name;
    const ComponentType* type = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    void* (*toOwner)(Component*) = nullptr;
    const void* (*toConstOwner)(const Component*) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    /// The component's settings as JSON, in declaration order.
    Json WriteFields(const Component& c) const;
    /// The required references `c` lacks, space separated in declaration order (empty when it has
    /// them all).
    std::string MissingRequired(const Component& c) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    /// Registers T (idempotent). T's static Reflect(TypeBuilder<T>&), if any, declares its settings.
    template <class T>
    const ComponentInfo& Register() {
        if (const ComponentInfo* existing = Find(std::type_index(typeid(T)))) return *existing;
        auto info = std::make_unique<ComponentInfo>();
        info->name = std::string(T::StaticTypeName);
        info->type = &detail::TypeOf<T>();
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->toOwner = [](Component* c) -> void* { return static_cast<T*>(c); };
        info->toConstOwner = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
        if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) {
            TypeBuilder<T> builder;
            T::Reflect(builder);
            info->fields = std::move(builder.Fields());
            info->methods = std::move(builder.Methods());
            const T defaults{};
            for (auto& f : info->fields) f.defaultValue = std::make_shared<const Json>(WriteField(f, &defaults));
        }
        return Add(std::move(info));
    }

    const ComponentInfo* Find(std::string_view name) const;
    const ComponentInfo* Find(std::type_index type) const;
    const ComponentInfo* FindFor(const Component& c) const { return Find(std::type_index(typeid(c))); }
    std::vector<const ComponentInfo*> All() const;

private:
    const ComponentInfo& Add(std::unique_ptr<ComponentInfo> info);
    std::vector<std::unique_ptr<ComponentInfo>> m_Infos;
    std::unordered_map<std::string, const ComponentInfo*> m_ByName;
    std::unordered_map<std::type_index, const ComponentInfo*> m_ByType;
};

}  // namespace tf
