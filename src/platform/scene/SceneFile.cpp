/*
 * Turns scene JSON into objects staged in a Runtime, copies live objects, and reads the list of
 * scene names. Text first becomes a checked SceneDocument; StageScene then counts the objects it
 * would make, lets Stager build them and discards them all if anything fails. Cloning goes through
 * the same component registry and setting codecs, with the original's written settings in place of
 * a file. Prefab documents and the scene list stay in one cache behind a mutex until
 * ResetSceneCaches. A bad scene or prefab ends in a SceneError naming the file and the place in
 * it, while the scene list and clones report problems and carry on.
 */
#include "platform/scene/SceneFile.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/scene/JsonAsset.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

// The base class is initialised before the members, so the what() text is composed before the
// moves below empty the strings. File "a.json", path "objects[0].id" and message "bad" give
// "a.json: objects[0].id: bad"; an empty path gives "a.json: bad".
SceneError::SceneError(std::string file, std::string path, std::string message)
    : std::runtime_error(file + ": " + (path.empty() ? "" : path + ": ") + message),
      m_File(std::move(file)),
      m_Path(std::move(path)),
      m_Message(std::move(message)) {}

namespace {

// The scene itself is staged at depth 0 and each nested prefab one deeper, and an instance found
// at depth 8 is refused. So eight prefabs can sit inside one another and a ninth fails, which is
// also what stops a prefab that includes itself.
constexpr int kMaxPrefabDepth = 8;

struct Caches {
    std::mutex mutex;
    // Unset means not read yet. A failed read leaves it set but empty, so the file is not tried
    // again before a reset.
    std::optional<std::vector<std::string>> sceneList;
    std::string sceneListProblem;  // why the list read is empty, when it could not be read
    // Keyed by prefab name, without folder or extension. Shared ownership lets a document outlive
    // its entry when the map is cleared during staging.
    std::map<std::string, std::shared_ptr<const SceneDocument>> prefabs;
};

Caches& Cache() {
    static Caches c;
    return c;
}

std::shared_ptr<const SceneDocument> Prefab(const std::string& name) {
    {
        std::lock_guard lock(Cache().mutex);
        if (auto it = Cache().prefabs.find(name); it != Cache().prefabs.end()) return it->second;
    }
    // The lock is not held while the file is read, so other threads can use the cache meanwhile.
    // Two threads that miss together both read the file, and the later one replaces the entry. If
    // reading throws, nothing is stored and the next call tries again.
    auto doc = ReadSceneFile(Settings::AssetsDir() / "prefabs" / (name + ".json"));
    std::lock_guard lock(Cache().mutex);
    Cache().prefabs[name] = doc;
    return doc;
}

// One document being staged: its objects by id (ids are local to a scene or a prefab file).
struct Scope : ReadContext {
    const SceneDocument* doc = nullptr;
    std::string prefix;  // prepended to ids of prefab children
    std::unordered_map<std::string, SceneObject*> ids;
    // Looks up ids as the file writes them, without the prefix, and in this document alone. A
    // prefab's own settings therefore cannot name objects of the scene that uses it, and the scene
    // reaches only the prefab's root, under the instance's id.
    SceneObject* FindObject(std::string_view id) const override {
        auto it = ids.find(std::string(id));
        return it == ids.end() ? nullptr : it->second;
    }
};

class Stager {
public:
    explicit Stager(Runtime& rt) : m_Runtime(rt) {}

    // Stages a document's objects; returns the first object (the root of a prefab).
    SceneObject* Stage(const SceneDocument& doc, const std::string& prefix, int depth) {
        // Works in three passes: create objects and components, link parents, then read settings.
        // Each pass relies on the one before being complete for the whole document, because
        // parents and references may point forward in the file. A nested prefab runs all three
        // within the first pass of its user.
        Scope scope;
        scope.doc = &doc;
        scope.prefix = prefix;
        const auto& objects = doc.root["objects"];
        struct Pending {
            SceneObject* object;
            // Points into doc.root, so the document must stay alive and unchanged until the last
            // pass is done.
            const nlohmann::json* desc;
            std::string path;
            bool prefab;
        };
        std::vector<Pending> pending;
        SceneObject* first = nullptr;
        for (size_t i = 0; i < objects.size(); ++i) {
            const std::string path = "objects[" + std::to_string(i) + "]";
            const auto& desc = objects[i];
            if (!desc.is_object()) Fail(doc, path, "must be an object");
            const bool isPrefab = desc.contains("prefab");
            CheckKeys(doc, path, desc, isPrefab);
            // The document is const, and operator[] on a const JSON object requires the key to
            // exist, so contains() has to come first here and in the checks below.
            if (!desc.contains("id") || !desc["id"].is_string() || desc["id"].get<std::string>().empty())
                Fail(doc, path + ".id", "must be a non-empty string");
            const std::string id = desc["id"].get<std::string>();
            // Ids need to be unique within one document only. The same prefab can be used twice
            // because every nested Stage starts with an empty Scope, and the instance id in the
            // prefix keeps the full ids apart.
            if (scope.ids.count(id)) Fail(doc, path + ".id", "duplicate id \"" + id + "\"");
            SceneObject* object = nullptr;
            if (isPrefab) {
                if (!desc["prefab"].is_string()) Fail(doc, path + ".prefab", "must be a prefab name");
                if (depth >= kMaxPrefabDepth) Fail(doc, path + ".prefab", "prefabs nest too deeply (a prefab includes itself?)");
                const std::string name = desc["prefab"].get<std::string>();
                // Names become file names: like asset names they cannot leave the prefabs folder.
                if (!IsAssetName(name))
                    Fail(doc, path + ".prefab", "\"" + name + "\" is not a prefab name (letters, digits, '_' and '-')");
                std::shared_ptr<const SceneDocument> prefabDoc;
                try {
                    // Only reading the prefab is wrapped, to add the place that asked for it.
                    // Errors found while staging its contents already name the prefab's own file
                    // and pass through unchanged.
                    prefabDoc = Prefab(name);
                } catch (const SceneError& e) {
                    Fail(doc, path + ".prefab", "prefab \"" + name + "\": " + e.what());
                }
                // Stage returns null for an empty list, and its result is dereferenced below, so
                // an empty prefab has to be refused here.
                if (prefabDoc->root["objects"].empty()) Fail(doc, path + ".prefab", "prefab \"" + name + "\" has no objects");
                // Keeps the document for the stager's lifetime, even if ResetSceneCaches drops it
                // from the cache meanwhile.
                m_Documents.push_back(prefabDoc);
                object = Stage(*prefabDoc, prefix + id + "/", depth + 1);
                // The root was created under the prefab's prefix and now takes the instance's id.
                // For an instance "lamp" of a prefab with objects "root" and "bulb", "lamp/root"
                // becomes "lamp" while the other stays "lamp/bulb".
                m_Runtime.SetStagedId(*object, prefix + id);
                if (desc.contains("name")) object->SetName(ReadString(doc, path + ".name", desc["name"]));
            } else {
                // Without a name, a plain object is called by its id; a prefab instance keeps the
                // name its root got from the prefab file.
                object = &m_Runtime.CreateStaged(desc.contains("name") ? ReadString(doc, path + ".name", desc["name"]) : id,
                                                 prefix + id);
                // Recorded at once, so that a later failure can discard it. A prefab's root is not
                // added in the other branch because the nested Stage has already listed it.
                m_Objects.push_back(object);
            }
            scope.ids[id] = object;
            if (!first) first = object;
            // For an instance this runs after the prefab was staged, so the keys given here
            // replace the placement of the prefab's root and the others keep the prefab's values.
            ApplyPlacement(doc, path, desc, *object);
            if (desc.contains("keepAcrossScenes")) {
                if (!desc["keepAcrossScenes"].is_boolean()) Fail(doc, path + ".keepAcrossScenes", "must be true or false");
                // False adds nothing but also removes nothing: a prefab root that its own file
                // marks is already in the list, and is listed twice if the instance marks it too.
                if (desc["keepAcrossScenes"].get<bool>()) m_Keep.push_back(object);
            }
            if (!isPrefab && desc.contains("components")) CreateComponents(doc, path, desc["components"], *object);
            pending.push_back({object, &desc, path, isPrefab});
        }
        // Parents may come later in the file, so they are linked once every object exists.
        for (const auto& p : pending) {
            if (!p.desc->contains("parent")) continue;
            const auto& parentRef = (*p.desc)["parent"];
            if (!parentRef.is_string()) Fail(doc, p.path + ".parent", "must be an object id");
            SceneObject* parent = scope.FindObject(parentRef.get<std::string>());
            if (!parent) Fail(doc, p.path + ".parent", "no object with id \"" + parentRef.get<std::string>() + "\"");
            // Tested against the links made so far, so the entry that would close the loop is the
            // one reported. If a names b as parent and b names a, a is linked first and b is
            // refused.
            if (parent->GetTransform().IsChildOf(p.object->GetTransform()))
                Fail(doc, p.path + ".parent", "makes a cycle of parents");
            p.object->GetTransform().SetParent(&parent->GetTransform(), false);
        }
        for (const auto& p : pending) {
            if (p.prefab) {
                // Overrides come after the prefab's own settings, so they win. They are read with
                // this document's scope: an "@Id" in them names an object beside the instance, not
                // one inside the prefab.
                if (p.desc->contains("overrides")) ApplyOverrides(doc, scope, p.path, (*p.desc)["overrides"], *p.object);
            } else if (p.desc->contains("components")) {
                ApplySettings(doc, scope, p.path, (*p.desc)["components"], *p.object);
            }
        }
        return first;
    }

    std::vector<SceneObject*> m_Objects;  // every staged object, in creation order
    std::vector<SceneObject*> m_Keep;

private:
    // Throws in every case, so code after a check may rely on what was checked.
    [[noreturn]] static void Fail(const SceneDocument& doc, const std::string& path, const std::string& message) {
        throw SceneError(doc.file, path, message);
    }

    static std::string ReadString(const SceneDocument& doc, const std::string& path, const nlohmann::json& j) {
        if (!j.is_string()) Fail(doc, path, "must be a string");
        return j.get<std::string>();
    }

    // Stops the load at a misspelt key instead of ignoring it. The two sets differ on purpose: an
    // instance takes "overrides" and refuses "components", and a plain object the reverse.
    static void CheckKeys(const SceneDocument& doc, const std::string& path, const nlohmann::json& desc, bool prefab) {
        static const std::unordered_set<std::string_view> objectKeys = {
            "id", "name", "active", "parent", "position", "rotation", "scale", "keepAcrossScenes", "components"};
        static const std::unordered_set<std::string_view> prefabKeys = {
            "id", "prefab", "name", "active", "parent", "position", "rotation", "scale", "keepAcrossScenes", "overrides"};
        const auto& known = prefab ? prefabKeys : objectKeys;
        for (auto it = desc.begin(); it != desc.end(); ++it)
            if (!known.count(it.key()))
                Fail(doc, path + "." + it.key(), prefab ? "unknown key for a prefab instance" : "unknown key");
    }

    static Vec3 ReadVec3(const SceneDocument& doc, const std::string& path, const nlohmann::json& j) {
        // The codec's signature demands a context, but a vector holds no references, so this one
        // finds nothing.
        struct None : ReadContext {
            SceneObject* FindObject(std::string_view) const override { return nullptr; }
        } none;
        Vec3 v;
        try {
            Codec<Vec3>::Read(j, v, none);
        } catch (const FieldError& e) {
            Fail(doc, path + e.path, e.message);
        }
        return v;
    }

    void ApplyPlacement(const SceneDocument& doc, const std::string& path, const nlohmann::json& desc, SceneObject& o) {
        Transform& t = o.GetTransform();
        if (desc.contains("position")) t.SetLocalPosition(ReadVec3(doc, path + ".position", desc["position"]));
        if (desc.contains("rotation")) t.SetLocalEulerAngles(ReadVec3(doc, path + ".rotation", desc["rotation"]));
        if (desc.contains("scale")) t.SetLocalScale(ReadVec3(doc, path + ".scale", desc["scale"]));
        if (desc.contains("active")) {
            if (!desc["active"].is_boolean()) Fail(doc, path + ".active", "must be true or false");
            o.SetActive(desc["active"].get<bool>());
        }
    }

    // Attaches exactly one component per list entry or throws, and reads no settings yet.
    // ApplySettings depends on that one-to-one order to find each component again.
    static void CreateComponents(const SceneDocument& doc, const std::string& path, const nlohmann::json& list,
                                 SceneObject& o) {
        if (!list.is_array()) Fail(doc, path + ".components", "must be an array");
        for (size_t j = 0; j < list.size(); ++j) {
            const std::string at = path + ".components[" + std::to_string(j) + "]";
            const auto& c = list[j];
            if (!c.is_object()) Fail(doc, at, "must be an object with a \"type\"");
            if (!c.contains("type") || !c["type"].is_string()) Fail(doc, at + ".type", "must be a component type name");
            const std::string type = c["type"].get<std::string>();
            if (type == "Transform") Fail(doc, at + ".type", "every object has a Transform; set position/rotation/scale on the object");
            const ComponentInfo* info = ComponentRegistry::Instance().Find(type);
            if (!info) Fail(doc, at + ".type", "unknown component type \"" + type + "\"");
            Component* component = o.Attach(info->create(), *info->type);
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) Fail(doc, at + ".enabled", "must be true or false");
                component->SetEnabled(c["enabled"].get<bool>());
            }
        }
    }

    static void ReadSettings(const SceneDocument& doc, const ReadContext& ctx, const std::string& at,
                             const nlohmann::json& settings, const ComponentInfo& info, Component& component,
                             bool skipTypeKeys) {
        // The field functions cast this void pointer straight to the registered owner type, so it
        // has to come from toOwner; a Component pointer passed as void could have a different
        // address.
        void* owner = info.toOwner(&component);
        // nlohmann::json keeps object keys sorted, so settings are applied in key order, not in
        // the order of the file. A setter must not count on another setting having been written
        // above it.
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            // In a component list these two keys stand among the settings and were handled by
            // CreateComponents. Overrides pass false, so there they are looked up like any other
            // setting name.
            if (skipTypeKeys && (it.key() == "type" || it.key() == "enabled")) continue;
            const FieldInfo* field = info.FindField(it.key());
            if (!field) Fail(doc, at + "." + it.key(), info.name + " has no setting \"" + it.key() + "\"");
            try {
                field->Read(owner, it.value(), ctx);
            } catch (const FieldError& e) {
                // The codec's path continues the setting's: a bad third element of "points"
                // arrives as "[2]" and is reported as "objects[0].components[1].points[2]".
                Fail(doc, at + "." + it.key() + e.path, e.message);
            }
        }
    }

    static void ApplySettings(const SceneDocument& doc, const Scope& scope, const std::string& path,
                              const nlohmann::json& list, SceneObject& o) {
        // Components follow the Transform in file order.
        for (size_t j = 0; j < list.size(); ++j) {
            // Index 0 is the Transform, so list entry 0 belongs to component 1, entry 1 to
            // component 2, and so on.
            Component& component = *o.Components()[j + 1];
            const ComponentInfo& info = *ComponentRegistry::Instance().Find(component.TypeName());
            ReadSettings(doc, scope, path + ".components[" + std::to_string(j) + "]", list[j], info, component, true);
        }
    }

    static void ApplyOverrides(const SceneDocument& doc, const Scope& scope, const std::string& path,
                               const nlohmann::json& overrides, SceneObject& root) {
        if (!overrides.is_object()) Fail(doc, path + ".overrides", "must be an object {\"Type\": {settings}}");
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            const std::string at = path + ".overrides." + it.key();
            // Looks at the root object only; components on the prefab's other objects cannot be
            // overridden from outside.
            Component* component = detail::FindComponentByTypeName(root, it.key());
            if (!component) Fail(doc, at, "the prefab's root has no " + it.key());
            if (!it.value().is_object()) Fail(doc, at, "must be an object of settings");
            const ComponentInfo& info = *ComponentRegistry::Instance().Find(component->TypeName());
            ReadSettings(doc, scope, at, it.value(), info, *component, false);
        }
    }

    Runtime& m_Runtime;
    std::vector<std::shared_ptr<const SceneDocument>> m_Documents;  // prefabs in use
};

}  // namespace

// The label stands for the file in every error, including those raised later while staging. A
// returned document is sure to have an "objects" array, which Stage and CountObjects use without
// checking; the entries themselves are checked only when staged.
std::shared_ptr<const SceneDocument> ParseSceneText(const std::string& text, std::string label) {
    auto doc = std::make_shared<SceneDocument>();
    doc->file = std::move(label);
    std::string error;
    std::optional<Json> root = ParseJsonText(text, error);
    if (!root) throw SceneError(doc->file, "", error);
    doc->root = std::move(*root);
    if (!doc->root.is_object()) throw SceneError(doc->file, "", "must be a JSON object {\"objects\": [...]}");
    for (auto it = doc->root.begin(); it != doc->root.end(); ++it)
        if (it.key() != "objects") throw SceneError(doc->file, it.key(), "unknown key");
    if (!doc->root.contains("objects") || !doc->root["objects"].is_array())
        throw SceneError(doc->file, "objects", "must be an array of objects");
    return doc;
}

// Serves scenes and prefabs alike, so the size limit applies to each file and not to a scene
// together with its prefabs.
std::shared_ptr<const SceneDocument> ReadSceneFile(const std::filesystem::path& file) {
    // The largest scene of the game is a few hundred KiB; this leaves room for far bigger levels.
    constexpr std::size_t maxBytes = std::size_t{16} << 20;
    std::string text, error;
    if (!ReadWholeFile(file, text, error, maxBytes)) throw SceneError(file.string(), "", error);
    return ParseSceneText(text, file.string());
}

namespace {

// The objects one entry of `objects` builds, prefab contents included, counted before anything is
// built (at most MaxSceneObjects + 1). A prefab that cannot be used counts as one: staging says why.
size_t CountObjects(const Json& desc, int depth, std::map<std::string, size_t>& memo) {
    if (!desc.is_object() || !desc.contains("prefab") || !desc["prefab"].is_string() || depth >= kMaxPrefabDepth) return 1;
    const std::string name = desc["prefab"].get<std::string>();
    if (!IsAssetName(name)) return 1;
    // Each finished count is reused, so the work follows the number of files rather than the
    // number of objects they multiply into.
    if (auto it = memo.find(name); it != memo.end()) return it->second;
    size_t total = 0;
    try {
        // An instance adds no object of its own, since it takes over the prefab's root. A prefab
        // with 10 instances of one that holds 10 plain objects counts 100. Capping each sum keeps
        // it from overflowing while still exceeding the limit.
        for (const auto& child : Prefab(name)->root["objects"])
            total = std::min(total + CountObjects(child, depth + 1, memo), MaxSceneObjects + 1);
    } catch (const SceneError&) {
        total = 1;
    }
    // At least one, so a prefab with no objects still counts until Stage reports it.
    return memo[name] = std::max<size_t>(total, 1);
}

}  // namespace

StagedScene StageScene(Runtime& runtime, const SceneDocument& document) {
    // Prefabs that include each other several times multiply: refused before memory runs out.
    std::map<std::string, size_t> memo;
    size_t total = 0;
    const auto& objects = document.root["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        total += CountObjects(objects[i], 0, memo);
        // Exactly MaxSceneObjects is allowed. The error names the entry that passes the limit,
        // which need not be the largest one.
        if (total > MaxSceneObjects)
            throw SceneError(document.file, "objects[" + std::to_string(i) + "]",
                             "the scene makes more than " + std::to_string(MaxSceneObjects) +
                                 " objects (do prefabs include each other many times?)");
    }
    Stager stager(runtime);
    try {
        stager.Stage(document, "", 0);
    } catch (...) {
        // Catches everything, not just SceneError, so that whatever goes wrong the runtime is not
        // left with part of a scene. The original exception then goes on to the caller.
        runtime.DiscardStaged(stager.m_Objects);
        throw;
    }
    return {std::move(stager.m_Objects), std::move(stager.m_Keep)};
}

// Copies the object and everything below it, parents before children. The top copy is not linked
// to a parent here, even when the original has one.
std::vector<SceneObject*> CloneStaged(Runtime& runtime, const SceneObject& original) {
    std::vector<SceneObject*> staged;
    struct Map : ReadContext {
        Runtime* runtime = nullptr;
        std::unordered_map<std::string, SceneObject*> copies;
        // References are written as "@Id" text and read back through this lookup. An id inside the
        // copied tree leads to its copy, and any other to the existing object, so a clone refers
        // to its own parts but shares outside targets.
        SceneObject* FindObject(std::string_view id) const override {
            auto it = copies.find(std::string(id));
            return it != copies.end() ? it->second : runtime->FindById(id);
        }
    } map;
    map.runtime = &runtime;
    std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
    std::vector<std::pair<const SceneObject*, SceneObject*>> stack{{&original, nullptr}};
    while (!stack.empty()) {
        auto [src, parentCopy] = stack.back();
        stack.pop_back();
        SceneObject& copy = runtime.CreateStaged(src->Name(), "");
        staged.push_back(&copy);
        copy.SetActive(src->ActiveSelf());
        const Transform& st = src->GetTransform();
        copy.GetTransform().SetLocalPosition(st.LocalPosition());
        copy.GetTransform().SetLocalRotation(st.LocalRotation());
        copy.GetTransform().SetLocalScale(st.LocalScale());
        if (parentCopy) copy.GetTransform().SetParent(&parentCopy->GetTransform(), false);
        map.copies[src->Id()] = &copy;
        pairs.emplace_back(src, &copy);
        const auto& children = src->GetTransform().Children();
        // Pushed in reverse because the stack pops the last one first. With children A and B,
        // where A has a child A1, the copies are made in the order original, A, A1, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(&(*it)->GetSceneObject(), &copy);
    }
    // Every component exists before any setting is read, as in a scene load, so references to
    // components later in the tree (or later on the same object) find their copies.
    struct Copied {
        const SceneObject* src;
        const Component* original;
        Component* copy;
        const ComponentInfo* info;
    };
    std::vector<Copied> copied;
    for (auto& [src, copy] : pairs) {
        for (const auto& c : src->Components()) {
            // The copy has a Transform of its own, and its values were set in the loop above.
            if (dynamic_cast<const Transform*>(c.get())) continue;
            const ComponentInfo* info = ComponentRegistry::Instance().FindFor(*c);
            if (!info) {
                Log::Warning("scene: " + std::string(c->TypeName()) + " is not registered, so Clone leaves it out", src);
                continue;
            }
            Component* nc = copy->Attach(info->create(), *info->type);
            nc->SetEnabled(c->Enabled());
            // Pairs are stored explicitly because a skipped component shifts the positions, so
            // index matching as in ApplySettings would not work here.
            copied.push_back({src, c.get(), nc, info});
        }
    }
    for (const Copied& c : copied) {
        const Json fields = c.info->WriteFields(*c.original);
        void* owner = c.info->toOwner(c.copy);
        for (const auto& f : c.info->fields) {
            try {
                // Calls the raw `read`, not FieldInfo::Read, so no range check applies and a value
                // that left its range at run time is still copied. A failure costs only that one
                // setting, where a scene load would stop.
                f.read(owner, fields[f.name], map);
            } catch (const FieldError& e) {
                Log::Warning("scene: Clone could not copy " + c.info->name + "." + f.name + ": " + e.message, c.src);
            }
        }
    }
    return staged;
}

namespace {
// Reads the list once; a problem is logged only when `log`, else left to the caller to report.
const std::vector<std::string>& ReadSceneList(bool log) {
    std::lock_guard lock(Cache().mutex);
    auto& list = Cache().sceneList;
    if (list) return *list;
    // Set before reading, so a failure is remembered as an empty list and is neither retried nor
    // logged again. The returned reference points into the cache and ends with ResetSceneCaches.
    list.emplace();
    const auto file = Settings::AssetsDir() / "scenes" / "list.json";
    try {
        std::string text, error;
        if (!ReadWholeFile(file, text, error)) throw std::runtime_error(error);
        const std::optional<Json> parsed = ParseJsonText(text, error);
        if (!parsed) throw std::runtime_error(error);
        const Json& doc = *parsed;
        if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
            throw std::runtime_error("must be {\"scenes\": [names]}");
        for (const auto& name : doc["scenes"]) {
            if (!name.is_string()) throw std::runtime_error("scene names must be strings");
            list->push_back(name.get<std::string>());
        }
    } catch (const std::exception& e) {
        Cache().sceneListProblem = "scene: " + file.string() + ": " + e.what();
        if (log) Log::Error(Cache().sceneListProblem);
        // Drops names read before the bad one: ["A", 3] gives an empty list, not just "A".
        list->clear();
    }
    return *list;
}
}  // namespace

const std::vector<std::string>& SceneList() { return ReadSceneList(true); }

std::string SceneListProblem() {
    // Makes sure the list was read, without logging. It takes and releases the mutex itself, so it
    // has to finish before the lock below; std::mutex cannot be locked twice by one thread. If
    // this is the first read and it fails, a later SceneList logs nothing.
    ReadSceneList(false);
    std::lock_guard lock(Cache().mutex);
    return Cache().sceneListProblem;
}

std::filesystem::path SceneFileFor(const std::string& name) { return Settings::AssetsDir() / "scenes" / (name + ".json"); }

// Makes the next use read the files again. References obtained from SceneList must not be used
// after this.
void ResetSceneCaches() {
    std::lock_guard lock(Cache().mutex);
    Cache().sceneList.reset();
    Cache().sceneListProblem.clear();
    Cache().prefabs.clear();
}

}  // namespace tf
