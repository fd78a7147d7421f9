#pragma once
// The Android back key (Escape on a desktop, B on a gamepad) on a menu screen: it first closes an open panel of
// the screen, else runs onBack (one screen toward the main menu; on the main menu, the quit
// question).

#include <vector>

#include "frontend/MenuPanel.h"
#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class MenuBackKey : public tf::Component {
    TF_COMPONENT(MenuBackKey)
public:
    /// Closed by the key when open, the first open one in list order.
    std::vector<tf::Ref<MenuPanel>> panels;
    tf::SceneEvent onBack;

    /// What the key does; also bindable, for a button that acts like it.
    void Back();

    static void Reflect(tf::TypeBuilder<MenuBackKey>& t);

protected:
    void OnUpdate() override;
};
