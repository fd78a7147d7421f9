/*
 * Shows and hides a panel by switching its own scene object, so the object itself holds the open
 * state.
 */
#include "frontend/MenuPanel.h"

#include "platform/core/SceneObject.h"

void MenuPanel::Reflect(tf::TypeBuilder<MenuPanel>& t) {
    t.Method("Open", &MenuPanel::Open);
    t.Method("Close", &MenuPanel::Close);
}

void MenuPanel::Open() { GetSceneObject().SetActive(true); }
void MenuPanel::Close() { GetSceneObject().SetActive(false); }
// Stays false after Open while a parent object is inactive.
bool MenuPanel::IsOpen() const { return GetSceneObject().ActiveInHierarchy(); }
