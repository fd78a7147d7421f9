/*
 * Moves the progress record between a scene component's field and DataBase: Override pushes
 * m_GameData into the store and Visualize pulls the stored record back. Both log a failure instead
 * of passing it on. OnCreate settles which copy is the live one before it may override.
 */
#include "foundation/DataVisualizer.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace DataManagementX {

namespace {

// Record errors carry the module tag already; keep one tag per line.
std::string Reason(const std::exception& e) {
    std::string_view what = e.what();
    // 10 is the length of "progress: ".
    if (what.starts_with("progress: ")) what.remove_prefix(10);
    return std::string(what);
}

}  // namespace

tf::Ref<DataVisualizer> DataVisualizer::Instance;

void DataVisualizer::Reflect(tf::TypeBuilder<DataVisualizer>& t) {
    t.Field("OverrideData_OnAwake", &DataVisualizer::OverrideData_OnAwake);
    t.Field("m_GameData", &DataVisualizer::m_GameData);
    t.Method("Override", &DataVisualizer::Override);
    t.Method("Visualize", &DataVisualizer::Visualize);
}

void DataVisualizer::OnCreate() {
    // Checked before the override, so a later copy removes its object without touching the record.
    if (Instance && Instance.Get() != this) {
        tf::Destroy(&GetSceneObject());
        return;
    }
    Instance = this;
    tf::KeepAcrossScenes(GetSceneObject());
    if (OverrideData_OnAwake) Override();
}

void DataVisualizer::Override() {
    try {
        DataBase<GameData>::Override_Data(m_GameData);
    } catch (const std::exception& e) {
        tf::Log::Error("progress: override refused (" + Reason(e) + ")", this);
    }
}

void DataVisualizer::Visualize() {
    try {
        // Load rather than Instance alone: it rereads the store, dropping unsaved changes, and
        // throws on an unreadable record instead of setting it aside. With nothing stored, it
        // creates and saves a new record.
        DataBase<GameData>::Load();
        m_GameData = DataBase<GameData>::Instance();
    } catch (const std::exception& e) {
        tf::Log::Error("progress: the stored record cannot be shown (" + Reason(e) + ")", this);
    }
}

}  // namespace DataManagementX

void tf::Codec<GameData>::Read(const Json& j, GameData& out, const ReadContext&) {
    if (!j.is_object()) detail::ThrowType(j, "an object");
    try {
        GameData read = GameData::FromJson(j.dump());
        read.Validate();
        out = std::move(read);
    } catch (const DataManagementX::RecordError& e) {
        throw FieldError{"", e.what()};
    }
}

void tf::Codec<GameData>::Write(const GameData& data, Json& out) { out = Json::parse(data.ToJson()); }
