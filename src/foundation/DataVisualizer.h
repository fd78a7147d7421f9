#pragma once
// An authoring aid for the progress record: shows the stored record, or replaces it with the one
// set in the scene (at once when the component is created, if asked to). One instance serves the
// whole run; later copies remove themselves.

#include <string>
#include <utility>

#include "foundation/GameData.h"
#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

namespace DataManagementX {

class DataVisualizer : public tf::Component {
    TF_COMPONENT(DataVisualizer)
public:
    /// Created before the game's ordinary components, so they read the overriding record.
    static constexpr int ExecutionOrder = -1001;

    /// The one live visualizer; null when none is alive.
    static tf::Ref<DataVisualizer> Instance;

    bool OverrideData_OnAwake = false;
    GameData m_GameData;

    /// Replaces the stored record with m_GameData; a failure is logged and changes nothing.
    void Override();
    /// Loads the stored record and shows it in m_GameData; a failure is logged.
    void Visualize();

    static void Reflect(tf::TypeBuilder<DataVisualizer>& t);

protected:
    void OnCreate() override;
};

}  // namespace DataManagementX

namespace tf {

/// The record as a scene setting: the stored JSON form, read with the same rules. It is what an
/// override stores, so its values must also be inside the ranges.
template <>
struct Codec<GameData> {
    static std::string Kind() { return "record"; }
    static void Read(const Json& j, GameData& out, const ReadContext&) {
        if (!j.is_object()) detail::ThrowType(j, "an object");
        try {
            GameData read = GameData::FromJson(j.dump());
            read.Validate();
            out = std::move(read);
        } catch (const DataManagementX::RecordError& e) {
            throw FieldError{"", e.what()};
        }
    }
    static Json Write(const GameData& data) { return Json::parse(data.ToJson()); }
};

}  // namespace tf
