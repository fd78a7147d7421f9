#pragma once
// Assets of one kind kept as JSON files in assets/<folder>/<Name>.json: each is parsed once per
// run of the runtime and shared by every user (animator state machines, timelines, ...). The
// cache is run state: PerRun<JsonAssetCache<T>>().

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/scene/Registry.h"

namespace tf {

/// Letters, digits, '_' and '-', at most 64: names become file names, so no asset can reach
/// outside its folder.
bool IsAssetName(std::string_view name);

template <class T>
class JsonAssetCache : public RunState {
public:
    /// The asset `name` of `folder`, made by `parse(json, name)` on first use in this run.
    /// `Error` is the kind's exception: `makeError(message)` builds it for a bad name, a missing
    /// or malformed file, and (prefixed with the file) for an `Error` that `parse` throws.
    template <class Error, class Parse, class MakeError>
    std::shared_ptr<const T> Load(std::string_view folder, std::string_view what, std::string_view name, Parse&& parse,
                                  MakeError&& makeError) {
        if (!IsAssetName(name)) throw makeError("\"" + std::string(name) + "\" is not an asset name");
        std::lock_guard lock(m_Mutex);
        if (auto it = m_ByName.find(name); it != m_ByName.end()) return it->second;
        const std::string label = std::string(folder) + "/" + std::string(name) + ".json";
        std::string text, error;
        if (!ReadWholeFile(Settings::AssetsDir() / label, text, error))
            throw makeError("no " + std::string(what) + " asset \"" + std::string(name) + "\" (" + label + " " + error + ")");
        const std::optional<Json> parsed = ParseJsonText(text, error);
        if (!parsed) throw makeError(label + ": " + error);
        const Json& asset = *parsed;
        std::shared_ptr<const T> made;
        try {
            made = parse(asset, std::string(name));
        } catch (const Error& e) {
            throw makeError(label + ": " + e.what());
        }
        m_ByName.emplace(std::string(name), made);
        return made;
    }

    void Clear() {
        std::lock_guard lock(m_Mutex);
        m_ByName.clear();
    }

private:
    std::mutex m_Mutex;  // background scene loads read assets on their worker
    std::map<std::string, std::shared_ptr<const T>, std::less<>> m_ByName;
};

}  // namespace tf
