#pragma once
// The player's progress record: the selected game mode and, per mode, whether it is open, the
// selected level and the highest unlocked level.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DataBase.h"

class GameModes {
public:
    explicit GameModes(bool isUnlocked) : IsUnlocked(isUnlocked) {}

    int SelectedLevel = 0;   ///< 0 (the tutorial) to 4
    int LevelsUnlocked = 0;  ///< levels 0 to LevelsUnlocked are open; 0 to 4
    bool IsUnlocked;

    friend bool operator==(const GameModes&, const GameModes&) = default;
};

class GameData : public DataManagementX::DataBase<GameData> {
public:
    static constexpr std::string_view FullName = "GameData";
    static constexpr int ModeCount = 3;
    static constexpr int LevelCount = 5;

    GameData();

    int SelectedMode = 0;  ///< index into GameplayModes, 0 to 2
    std::vector<GameModes> GameplayModes;

    /// The selected mode's entry; writes through it change the record. Throws std::out_of_range
    /// when SelectedMode names no entry (a stored record may hold any SelectedMode).
    GameModes& CurrentMode();
    const GameModes& CurrentMode() const;
    /// The selected mode's entry, or null when SelectedMode names none.
    GameModes* FindCurrentMode();
    const GameModes* FindCurrentMode() const;
    bool HasCurrentMode() const;

    /// Compact JSON in the stored member order, CurrentMode last as a copy of the selected entry.
    std::string ToJson() const;
    /// Applies the members of `json` in the order they come onto a new record; unknown members
    /// are ignored, missing ones keep the new record's values. Throws RecordError on text that is
    /// not JSON or a member of the wrong type (or beyond 32 bits). Values outside the ranges load
    /// as they are: each screen has its rule for them, and the player's progress stays.
    static GameData FromJson(std::string_view json);
    /// Throws RecordError when a field is outside its range or the mode count is not 3 (what an
    /// override may store).
    void Validate() const;

    friend bool operator==(const GameData& a, const GameData& b) {
        return a.SelectedMode == b.SelectedMode && a.GameplayModes == b.GameplayModes;
    }
};
