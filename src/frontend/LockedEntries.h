#pragma once
// Locked entries on the mode and level screens still answer a press: a short hint ("Clear level
// 2 to open") shows in a toast, and a locked entry's label carries the entry's name. The lock
// itself stays the selection handler's (a locked button is not interactable); this component only
// reads it once the handler has run, so it starts after the handlers.
//
// Scene settings, entry by entry: "buttons" (the entries, as the handler has them), "labels"
// (each locked look's Text; may be shorter or hold unset entries), "names" (written into a locked
// entry's label; "" keeps the scene's text), "hints" (what a press on the locked entry says);
// and "toast" (the scene object that shows a hint; its first Text in itself or its children
// carries it; placed just above the entry pressed when it lies straight on a canvas),
// "toastSeconds" (real seconds it stays).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"

class LockedEntries : public tf::Component {
    TF_COMPONENT(LockedEntries)
public:
    /// After the selection handlers, which lock the entries before their first frame.
    static constexpr int ExecutionOrder = 10;

    std::vector<tf::Ref<tf::Button>> buttons;
    std::vector<tf::Ref<tf::Text>> labels;
    std::vector<std::string> names;
    std::vector<std::string> hints;
    tf::Ref<tf::SceneObject> toast;
    float toastSeconds = 2.5f;

    /// Shows the hint of entry `index` in the toast (a press on a locked entry).
    void ShowHint(int index);
    /// The toast's text now; "" while it is hidden.
    std::string ToastText() const;

    static void Reflect(tf::TypeBuilder<LockedEntries>& t);

protected:
    void OnStart() override;
    void OnUpdate() override;

    /// Canvas units between the entry pressed and the hint above it.
    static constexpr float kToastGap = 8;

private:
    tf::Text* ToastLabel() const;
    void PlaceToastOver(int index);
    float m_ToastLeft = 0;
};

/// Added by LockedEntries to a locked entry's button: a press there asks its owner for the hint.
/// Holds its owner by Ref, so it does nothing once the owner is gone.
class LockedPress : public tf::Component, public tf::IPointerClickHandler {
    TF_COMPONENT(LockedPress)
public:
    tf::Ref<LockedEntries> owner;
    int index = 0;

    void OnPointerClick(const tf::PointerEventData& event) override;

    static void Reflect(tf::TypeBuilder<LockedPress>& t);
};
