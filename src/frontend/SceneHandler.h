#pragma once

#include <cstdint>
#include <string_view>

/// The scenes that code switches to. A scene is stored under its value's name; the splash has no
/// value because it leads to the main menu itself.
enum class AllScenes : std::int32_t {
    _Current = 0,  ///< not a scene: the one that is running
    MainMenu = 1,
    Loading = 2,
    ModeSelection = 3,
    LevelSelection = 4,
    GamePlay = 5,
};

/// The name a scene is stored under; empty for `_Current` and for values outside the list.
std::string_view SceneName(AllScenes scene);

/// Every scene change of the game goes through here.
class SceneHandler {
public:
    SceneHandler() = delete;

    /// Replaces the loaded scenes by `scene` after the current frame; `_Current` reloads the
    /// active scene by its index in the scene list.
    static void ChangeScene(AllScenes scene);
};
