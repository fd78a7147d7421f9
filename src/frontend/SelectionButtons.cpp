/*
 * Stateless helpers that treat a button's children by position. Check is the one that reports a
 * badly set up button; the others quietly skip empty entries and absent children, so a screen
 * should call Check first.
 */
#include "frontend/SelectionButtons.h"

#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace SelectionButtons {

namespace {

tf::SceneObject* Child(const tf::Button& button, int index) {
    const tf::Transform& t = button.GetTransform();
    // Null when the child is absent: with one child, index 1 fails 1 < 1.
    return index < t.ChildCount() ? &t.GetChild(index)->GetSceneObject() : nullptr;
}

}  // namespace

bool Check(const tf::Component& owner, const std::vector<tf::Ref<tf::Button>>& buttons, std::string_view field,
           std::size_t needed) {
    std::string missing;
    // Goes to the larger of the two sizes. With needed = 3 and two buttons, entry 2 is reported as
    // missing; with four buttons, the extra entry 3 is checked too.
    for (std::size_t i = 0; i < std::max(needed, buttons.size()); ++i) {
        const std::string entry = std::string(field) + "[" + std::to_string(i) + "]";
        if (i >= buttons.size() || !buttons[i])
            missing += " " + entry;
        else if (buttons[i]->GetTransform().ChildCount() < 2)
            missing += " " + entry + " (needs its unlocked look and selection mark as children)";
    }
    if (missing.empty()) return true;
    tf::Log::Error(std::string(owner.TypeName()) + " on \"" + owner.GetSceneObject().Name() +
                       "\": setting not set:" + missing,
                   &owner);
    return false;
}

void Lock(tf::Button& button) {
    button.SetInteractable(false);
    if (tf::SceneObject* look = Child(button, 0)) look->SetActive(false);
}

void Mark(const std::vector<tf::Ref<tf::Button>>& buttons, int index) {
    // Every mark is set on or off, so the previous choice is cleared in the same pass. An index
    // that matches no entry, such as -1, clears them all.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i])
            if (tf::SceneObject* mark = Child(*buttons[i], 1)) mark->SetActive(static_cast<int>(i) == index);
}

void Click() {
    AudioManager* audio = AudioManager::Instance();
    if (audio && AudioClipSources::Instance) audio->PlaySfx(AudioClipSources::Instance->UIClick, true, 0.5f);
}

}  // namespace SelectionButtons
