#pragma once
// The music and effects switches of the main menu's settings panel. They are the audio manager's
// switches, stored through it; turning music off stops it, turning it on starts the menu music.

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Text.h"

class MenuSettings : public tf::Component {
    TF_COMPONENT(MenuSettings)
public:
    /// Labels that read "Music: On" / "Music: Off" and "Effects: On" / "Effects: Off"; optional.
    tf::Ref<tf::Text> musicLabel;
    tf::Ref<tf::Text> sfxLabel;
    /// Shown while the switch is on; optional.
    tf::Ref<tf::SceneObject> musicOnMark;
    tf::Ref<tf::SceneObject> sfxOnMark;

    void ToggleMusic();
    void ToggleSfx();
    /// Shows the switches as they are.
    void Refresh();

    static void Reflect(tf::TypeBuilder<MenuSettings>& t);

protected:
    void OnEnable() override { Refresh(); }
};
