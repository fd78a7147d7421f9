#include "frontend/MenuBackKey.h"

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

void MenuBackKey::Reflect(tf::TypeBuilder<MenuBackKey>& t) {
    t.Field("panels", &MenuBackKey::panels);
    t.Field("onBack", &MenuBackKey::onBack);
    t.Method("Back", &MenuBackKey::Back);
}

void MenuBackKey::OnUpdate() {
    // A gamepad's B is its back button. A full-screen ad takes it, as it takes the touches.
    if ((tf::Input::BackPressed() || tf::Input::GetKeyDown(tf::Key::PadB)) && tf::UiSystem::KeysReach(GetSceneObject())) Back();
}

void MenuBackKey::Back() {
    for (const tf::Ref<MenuPanel>& panel : panels)
        if (panel && panel->IsOpen()) {
            panel->Close();
            // Stops at the first open panel, so with two open the second needs another press;
            // empty entries are skipped.
            return;
        }
    onBack.Invoke();
}
