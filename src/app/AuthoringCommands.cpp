/*
 * Describes the scene-file format as a JSON Schema and test-loads scene files and scene lists to
 * report their errors. Both commands register the component types first, since the schema is
 * generated from each type's field descriptions and loading needs the same registry. The check
 * stages each file in one shared runtime, never runs a frame, and discards the staged objects
 * before the next file. Errors that components log meanwhile travel through a log sink into a
 * vector that is emptied before each load and read after it. Failures of either command end in
 * exit code 2.
 */
#include "app/AuthoringCommands.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/Runner.h"
#include "app/ToolArgs.h"
#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/JsonAsset.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"

using tf::Json;

namespace {

/// The allowed range holds for a number and for every number inside arrays of numbers.
void ApplyRange(Json& schema, const tf::FieldInfo& f) {
    if (!f.min && !f.max) return;
    // For an array the bounds belong to the elements, so the recursion descends until it reaches a
    // schema without items; the array's own schema gets no minimum or maximum.
    if (schema.contains("items")) {
        ApplyRange(schema["items"], f);
        return;
    }
    // A schema without a type member yields null here, which matches neither name, so its bounds
    // are dropped.
    const Json& type = schema.value("type", Json());
    if (type != "number" && type != "integer") return;
    if (f.min) schema["minimum"] = *f.min;
    if (f.max) schema["maximum"] = *f.max;
}

// Maps field names to their schemas. Component schemas and prefab overrides both use this map, so
// a change here alters both.
Json Settings(const std::vector<tf::FieldInfo>& fields) {
    Json properties = Json::object();
    for (const auto& f : fields) {
        Json s = tf::SchemaOf(f);
        ApplyRange(s, f);
        // A field without a known default gets an explicit null, so the member is present for
        // every field.
        s["default"] = f.defaultValue ? *f.defaultValue : Json();
        s["x-kind"] = f.kind;
        // An x- member is only an annotation: a standard validator will not reject a file that
        // leaves the field out.
        if (f.required) s["x-required"] = true;
        properties[f.name] = std::move(s);
    }
    return properties;
}

Json ComponentSchema(const tf::ComponentInfo& info) {
    Json properties = Settings(info.fields);
    // These two are written after the fields and would replace a field of the same name. The
    // constant type is what lets only one branch of the component oneOf match.
    properties["type"] = {{"const", info.name}};
    properties["enabled"] = {{"type", "boolean"}, {"default", true}};
    Json methods = Json::array();
    for (const auto& m : info.methods) methods.push_back(m.name);
    Json s = {{"type", "object"},
              {"required", {"type"}},
              {"properties", properties},
              {"additionalProperties", false}};
    if (!methods.empty()) s["x-methods"] = methods;
    return s;
}

Json Vector3() {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 3}};
}

// A scene list ({"scenes": [names]}, the order in which scenes are numbered) is told from a scene
// by its one member.
bool IsSceneList(const std::optional<Json>& doc) {
    // A document with both members is treated as a scene. Text that failed to parse arrives as an
    // empty optional and is no list either, so the scene path gets to report the parse error.
    return doc && doc->is_object() && doc->contains("scenes") && !doc->contains("objects");
}

// What `check FILE` reports for one scene or prefab file, loaded as the game loads it: nothing when
// it is good. `logged` collects the errors its components log while they are built.
std::vector<std::string> SceneProblems(tf::Runtime& runtime, const std::string& file, std::vector<std::string>& logged) {
    // Without this, errors logged for the previous file of a scene list would be blamed on this
    // one.
    logged.clear();
    try {
        const auto document = tf::ReadSceneFile(file);
        tf::StagedScene staged = tf::StageScene(runtime, *document);
        // The runtime is shared by all files of a check, so what this file staged must go before
        // the next is loaded.
        runtime.DiscardStaged(staged.objects);
    } catch (const tf::SceneError& e) {
        // A load that throws reports only its own message; lines logged before the throw are not
        // added.
        return {e.what()};
    }
    std::vector<std::string> problems;
    for (const auto& line : logged) problems.push_back(file + ": " + line);
    return problems;
}

// What is wrong with a scene list: every name must be a scene file beside it, listed once, that
// passes `check` itself.
std::vector<std::string> SceneListProblems(const std::filesystem::path& file, const Json& doc, tf::Runtime& runtime,
                                           std::vector<std::string>& logged) {
    std::vector<std::string> problems;
    // Unknown keys are reported without stopping, so one run also shows the problems of the names.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes") problems.push_back(it.key() + ": unknown key");
    const Json& names = doc["scenes"];
    // The comma expression appends the message and then yields the vector as the return value;
    // there are no entries to go through.
    if (!names.is_array()) return problems.push_back("scenes: must be an array of scene names"), problems;
    if (names.empty()) problems.push_back("scenes: lists no scene (the first one is where the game starts)");
    std::map<std::string, size_t> seen;
    // A bare file name has an empty parent path, so its scenes are looked up in the current
    // directory.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string where = "scenes[" + std::to_string(i) + "]: ";
        if (!names[i].is_string()) {
            problems.push_back(where + "must be a scene name");
            continue;
        }
        const std::string name = names[i].get<std::string>();
        // The name is tested before it becomes part of a path, so a rejected name never reaches
        // the file system.
        if (!tf::IsAssetName(name)) {
            problems.push_back(where + "\"" + name + "\" is not a scene name (letters, digits, _ and -)");
            continue;
        }
        // emplace keeps the first index: for ["A", "B", "A"] the message at scenes[2] points to
        // scenes[0]. Names are recorded before the file test, so a missing scene listed twice is
        // reported once as missing and once as a duplicate.
        if (const auto [at, fresh] = seen.emplace(name, i); !fresh) {
            problems.push_back(where + "\"" + name + "\" is listed already at scenes[" + std::to_string(at->second) + "]");
            continue;
        }
        // With an error code the test returns false on a file-system error instead of throwing.
        std::error_code ec;
        const std::filesystem::path scene = folder / (name + ".json");
        if (!std::filesystem::is_regular_file(scene, ec)) {
            problems.push_back(where + "no scene file " + scene.string());
            continue;
        }
        for (const auto& p : SceneProblems(runtime, scene.string(), logged)) problems.push_back(where + p);
    }
    return problems;
}

int Bad(std::ostream& err, const std::string& command, const std::string& problem) {
    err << command << ": " << problem << "\n";
    return 2;
}

}  // namespace

// Each component type appears twice: in full under $defs/components, referenced from the oneOf,
// and as bare fields under overrides, where type and enabled are not accepted.
Json SceneSchema() {
    Json components = Json::object(), oneOf = Json::array(), overrides = Json::object();
    for (const tf::ComponentInfo* info : tf::ComponentRegistry::Instance().All()) {
        components[info->name] = ComponentSchema(*info);
        oneOf.push_back({{"$ref", "#/$defs/components/" + info->name}});
        overrides[info->name] = {{"type", "object"}, {"properties", Settings(info->fields)}, {"additionalProperties", false}};
    }
    const Json placement = {{"id", {{"type", "string"}, {"minLength", 1}}},
                            {"name", {{"type", "string"}}},
                            {"active", {{"type", "boolean"}, {"default", true}}},
                            {"parent", {{"type", "string"}}},
                            {"position", Vector3()},
                            {"rotation", Vector3()},
                            {"scale", Vector3()},
                            {"keepAcrossScenes", {{"type", "boolean"}, {"default", false}}}};
    // Both shapes start from the same placement members. Only a plain object may list components,
    // and only a prefab instance may carry prefab and overrides.
    Json object = placement, instance = placement;
    object["components"] = {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}};
    instance["prefab"] = {{"type", "string"}, {"minLength", 1}};
    instance["overrides"] = {{"type", "object"}, {"properties", overrides}, {"additionalProperties", false}};
    // The "not" clause on the plain object keeps the two shapes exclusive, as oneOf demands
    // exactly one match.
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "Tidefang scene or prefab file"},
            {"type", "object"},
            {"required", {"objects"}},
            {"properties", {{"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}}},
            {"additionalProperties", false},
            {"$defs",
             {{"object",
               {{"oneOf",
                 {{{"type", "object"}, {"required", {"id", "prefab"}}, {"properties", instance}, {"additionalProperties", false}},
                  {{"type", "object"},
                   {"required", {"id"}},
                   {"not", {{"required", {"prefab"}}}},
                   {"properties", object},
                   {"additionalProperties", false}}}}}},
              {"component", {{"oneOf", oneOf}}},
              {"components", components}}}};
}

int SchemaCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // A leading dash is refused so that a mistyped option does not become the name of an output
    // file.
    if (args.size() > 1 || (!args.empty() && args[0].starts_with("-")))
        return Bad(err, "schema", "usage: tidefang schema [OUT_FILE]");
    tidefang::RegisterAllComponents();
    const std::string text = SceneSchema().dump(2) + "\n";
    if (args.empty()) {
        out << text;
        return 0;
    }
    // All or nothing: a failed write never leaves half a schema behind.
    const std::filesystem::path target = args[0];
    const std::filesystem::path data = tf::Prefs::DefaultDataDir();
    // A non-empty answer names the store file the target would overwrite, so the command stops
    // before writing.
    if (const std::string store = StoreFileAt(target, data); !store.empty())
        return Bad(err, "schema", target.string() + " is " + store + " in the data folder " + data.string());
    if (std::string error; !tf::WriteWholeFile(target, text, error)) return Bad(err, "schema", error);
    out << "wrote the scene-file schema to " << target.string() << "\n";
    return 0;
}

int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return Bad(err, "check", "usage: tidefang check FILE...");
    // All arguments are screened before any file is loaded, so an unknown option at the end still
    // means nothing is checked.
    for (const std::string& a : args)
        if (a.starts_with("-")) return Bad(err, "check", "unknown option " + a + " (usage: tidefang check FILE...)");
    // The check constructs a runtime of its own below and does not share one that exists.
    if (tf::Runtime::Exists()) return Bad(err, "check", "a runtime is already running");
    tidefang::RegisterAllComponents();

    // Components log while they are built (a missing clip, say); those lines are the check's too.
    const bool console = tf::Log::Enabled();
    tf::Log::SetEnabled(false);
    std::vector<std::string> logged;
    // The sink holds a reference to the vector, so the vector must outlive it: the guard below is
    // declared later and therefore removes the sink first.
    const int sink = tf::Log::AddSink([&](const tf::LogRecord& r) {
        if (r.level == tf::LogLevel::Error) logged.push_back(r.message);
    });
    // Restores the log on every way out, exceptions included. The runtime is declared after the
    // guard and destroyed before it, so its teardown still runs with the console setting off.
    struct SinkGuard {
        int id;
        bool console;
        ~SinkGuard() {
            tf::Log::RemoveSink(id);
            tf::Log::SetEnabled(console);
        }
    } guard{sink, console};

    tf::RuntimeOptions options;
    options.fixedFrameDuration = 0.02f;
    tf::Runtime runtime(options);
    int failed = 0;
    for (const std::string& file : args) {
        logged.clear();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            err << file << ": not a file\n";
            ++failed;
            continue;
        }
        {
            // This read only tells a list from a scene. If reading or parsing fails, doc stays
            // empty and SceneProblems below loads the file again and reports why.
            std::string text, error;
            std::optional<Json> doc;
            if (tf::ReadWholeFile(file, text, error)) doc = tf::ParseJsonText(text, error);
            if (IsSceneList(doc)) {
                const std::vector<std::string> problems = SceneListProblems(file, *doc, runtime, logged);
                for (const auto& p : problems) err << file << ": " << p << "\n";
                if (problems.empty())
                    out << file << ": ok (scene list)\n";
                else
                    ++failed;
                continue;
            }
        }
        const std::vector<std::string> problems = SceneProblems(runtime, file, logged);
        for (const auto& p : problems) err << p << "\n";
        if (problems.empty())
            out << file << ": ok\n";
        else
            ++failed;
    }
    // Counts files, not errors: a file with five problems adds one.
    if (failed) err << failed << " of " << args.size() << " files have errors\n";
    return failed ? 2 : 0;
}
