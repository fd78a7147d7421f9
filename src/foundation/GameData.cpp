/*
 * Turns the progress record into JSON text and back, and checks its ranges. Reading is strict
 * about types but lenient about values: FromJson lays the members it finds over a new record and
 * does not call Validate, so a loaded record may hold a level out of range or a SelectedMode that
 * names no entry. That is why the lookups go through HasCurrentMode before they index the list.
 * Range checks are a separate step that the caller has to ask for.
 */
#include "foundation/GameData.h"

#include <limits>
#include <stdexcept>
#include <utility>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

using DataManagementX::RecordError;
using Json = nlohmann::ordered_json;

namespace {

// The JSON type keeps insertion order, so the order of these assignments is the member order in
// the stored text.
Json ModeToJson(const GameModes& mode) {
    Json out = Json::object();
    out["SelectedLevel"] = mode.SelectedLevel;
    out["LevelsUnlocked"] = mode.LevelsUnlocked;
    out["IsUnlocked"] = mode.IsUnlocked;
    return out;
}

// Accepts integers only: 2 passes, while 2.0 is parsed as a floating-point number and is refused
// as not an integer.
int ReadInt(const Json& value, std::string_view member) {
    constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (value.is_number_integer()) {
        // Unsigned values above the signed range must not wrap into a valid-looking one.
        if (value.is_number_unsigned() && value.get<unsigned long long>() > static_cast<unsigned long long>(hi))
            throw RecordError("progress: \"" + std::string(member) + "\" is out of range");
        // An unsigned value is at most the int maximum by now, so this conversion cannot wrap. The
        // lower bound still matters for signed input: -3000000000 fits a long long but not an int.
        const long long v = value.get<long long>();
        if (v >= lo && v <= hi) return static_cast<int>(v);
        throw RecordError("progress: \"" + std::string(member) + "\" is out of range");
    }
    throw RecordError("progress: \"" + std::string(member) + "\" must be an integer");
}

// Overwrites only the members present, so the caller must pass a mode already holding the defaults
// it wants. A throw partway leaves the earlier members changed.
void ApplyMode(const Json& object, GameModes& mode, std::string_view where) {
    if (!object.is_object()) throw RecordError("progress: \"" + std::string(where) + "\" must be an object");
    for (const auto& [name, value] : object.items()) {
        if (name == "SelectedLevel") {
            mode.SelectedLevel = ReadInt(value, "SelectedLevel");
        } else if (name == "LevelsUnlocked") {
            mode.LevelsUnlocked = ReadInt(value, "LevelsUnlocked");
        } else if (name == "IsUnlocked") {
            if (!value.is_boolean()) throw RecordError("progress: \"IsUnlocked\" must be true or false");
            mode.IsUnlocked = value.get<bool>();
        }
    }
}

// Both ends are inclusive, so callers pass the highest valid index, not the count.
void CheckRange(int value, int max, const std::string& what) {
    if (value < 0 || value > max)
        throw RecordError("progress: " + what + " is " + std::to_string(value) + ", outside 0 to " + std::to_string(max));
}

}  // namespace

// Only the first mode starts open. Each mode begins at level 0 with nothing beyond it unlocked.
GameData::GameData() : GameplayModes{GameModes(true), GameModes(false), GameModes(false)} {}

GameModes* GameData::FindCurrentMode() {
    return HasCurrentMode() ? &GameplayModes[static_cast<std::size_t>(SelectedMode)] : nullptr;
}
const GameModes* GameData::FindCurrentMode() const {
    return HasCurrentMode() ? &GameplayModes[static_cast<std::size_t>(SelectedMode)] : nullptr;
}
// Compares with the actual list size, not ModeCount, because a loaded record can have another
// number of entries: with two entries, a SelectedMode of 2 names none.
bool GameData::HasCurrentMode() const {
    return SelectedMode >= 0 && static_cast<std::size_t>(SelectedMode) < GameplayModes.size();
}

// Borrows the const overload's lookup and its throw. Casting const away is allowed because this
// overload is reached only through a non-const record.
GameModes& GameData::CurrentMode() { return const_cast<GameModes&>(std::as_const(*this).CurrentMode()); }
const GameModes& GameData::CurrentMode() const {
    if (const GameModes* mode = FindCurrentMode()) return *mode;
    throw std::out_of_range("progress: SelectedMode " + std::to_string(SelectedMode) + " names no game mode (the record has " +
                            std::to_string(GameplayModes.size()) + ")");
}

std::string GameData::ToJson() const {
    Json out = Json::object();
    out["SelectedMode"] = SelectedMode;
    Json modes = Json::array();
    for (const GameModes& mode : GameplayModes) modes.push_back(ModeToJson(mode));
    out["GameplayModes"] = std::move(modes);
    // A record loaded with a SelectedMode that names no mode has no copy to write; it reads back
    // the same without one.
    if (const GameModes* current = FindCurrentMode()) out["CurrentMode"] = ModeToJson(*current);
    return out.dump();
}

// Members take effect in text order, so CurrentMode must follow SelectedMode and GameplayModes, as
// ToJson writes it. With SelectedMode 1, a closing CurrentMode with SelectedLevel 3 sets entry 1
// to level 3, whatever the array said.
GameData GameData::FromJson(std::string_view text) {
    std::string error;
    std::optional<Json> parsed = tf::ParseOrderedJsonText(text, error);
    if (!parsed) throw RecordError("progress: record is not JSON: " + error);
    const Json doc = std::move(*parsed);
    if (!doc.is_object()) throw RecordError("progress: record must be a JSON object");

    GameData data;
    const GameData fresh;
    for (const auto& [name, value] : doc.items()) {
        if (name == "SelectedMode") {
            data.SelectedMode = ReadInt(value, "SelectedMode");
        } else if (name == "GameplayModes") {
            if (!value.is_array()) throw RecordError("progress: \"GameplayModes\" must be an array");
            std::vector<GameModes> modes;
            // The array's own length is kept, even zero; Validate is what insists on three
            // entries.
            for (std::size_t i = 0; i < value.size(); ++i) {
                // A missing member of an entry keeps what a new record has in that place.
                GameModes mode = i < fresh.GameplayModes.size() ? fresh.GameplayModes[i] : GameModes(false);
                ApplyMode(value[i], mode, "GameplayModes");
                modes.push_back(mode);
            }
            data.GameplayModes = std::move(modes);
        } else if (name == "CurrentMode") {
            // A copy of the entry that SelectedMode names: with no such entry there is nothing
            // to apply it to, but its members must still be of their types.
            GameModes ignored(false);
            // The HasCurrentMode test keeps CurrentMode() from throwing std::out_of_range during a
            // load.
            ApplyMode(value, data.HasCurrentMode() ? data.CurrentMode() : ignored, "CurrentMode");
        }
    }
    return data;
}

void GameData::Validate() const {
    if (GameplayModes.size() != static_cast<std::size_t>(ModeCount))
        throw RecordError("progress: record has " + std::to_string(GameplayModes.size()) + " game modes, not 3");
    // With the count known to be three, this check also proves that SelectedMode names an entry.
    CheckRange(SelectedMode, ModeCount - 1, "SelectedMode");
    for (std::size_t i = 0; i < GameplayModes.size(); ++i) {
        const std::string where = "mode " + std::to_string(i) + " ";
        CheckRange(GameplayModes[i].SelectedLevel, LevelCount - 1, where + "SelectedLevel");
        CheckRange(GameplayModes[i].LevelsUnlocked, LevelCount - 1, where + "LevelsUnlocked");
    }
}
