/*
 * Polls the back inputs each frame and lets one press do one thing: close a panel or raise onBack.
 */
#include "frontend/MenuBackKey.h"

#include "platform/input/Input.h"

void MenuBackKey::Reflect(tf::TypeBuilder<MenuBackKey>& t) {
    t.Field("panels", &MenuBackKey::panels);
    t.Field("onBack", &MenuBackKey::onBack);
    t.Method("Back", &MenuBackKey::Back);
}

void MenuBackKey::OnUpdate() {
    // A gamepad's B is its back button.
    if (tf::Input::BackPressed() || tf::Input::GetKeyDown(tf::Key::PadB)) Back();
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
