/*
 * Switches on the content of one level within a mode and hands its script to the caller.
 */
#include "gameplay/LevelModes.h"

#include <stdexcept>
#include <string>

void LevelModes::ActivateLevel(int levelIndex, LevelData*& ActivatedLevel) {
    // Cleared first, so the caller holds null if a check throws. All checks come before the first
    // SetActive, so a failed call leaves the scene as it was. With five entries, index 4 passes
    // and index 5 throws; GamePlayHandler::InitValues catches and logs it.
    ActivatedLevel = nullptr;
    if (levelIndex < 0 || levelIndex >= static_cast<int>(m_LevelData.size()))
        throw std::out_of_range("LevelModes \"" + GetSceneObject().Name() + "\": level index " +
                                std::to_string(levelIndex) + " is outside m_LevelData (" +
                                std::to_string(m_LevelData.size()) + " entries)");
    if (!m_ModeObject) throw std::runtime_error("LevelModes \"" + GetSceneObject().Name() + "\": m_ModeObject is not set");
    LevelData* level = m_LevelData[static_cast<size_t>(levelIndex)].Get();
    if (!level)
        throw std::runtime_error("LevelModes \"" + GetSceneObject().Name() + "\": m_LevelData[" +
                                 std::to_string(levelIndex) + "] is not set");
    m_ModeObject->SetActive(true);
    level->GetSceneObject().SetActive(true);
    ActivatedLevel = level;
}

void LevelModes::Reflect(tf::TypeBuilder<LevelModes>& t) {
    t.Field("m_ModeObject", &LevelModes::m_ModeObject);
    t.Field("m_LevelData", &LevelModes::m_LevelData);
}
