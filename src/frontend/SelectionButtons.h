#pragma once
// What the mode and level screens share: entry buttons whose first child shows the unlocked look
// and whose second child is the selection mark, and the click sound.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

namespace SelectionButtons {

/// One error line naming every empty entry of `field` (or a button without its two children);
/// true when all are usable.
bool Check(const tf::Component& owner, const std::vector<tf::Ref<tf::Button>>& buttons, std::string_view field,
           std::size_t needed);
/// Makes the entry unusable: not interactable, its unlocked look hidden.
void Lock(tf::Button& button);
/// Shows the selection mark on entry `index` only.
void Mark(const std::vector<tf::Ref<tf::Button>>& buttons, int index);
/// Gives every entry a listener, owned by `owner`, that selects its own index.
template <class Select>
void AddListeners(const tf::Component& owner, const std::vector<tf::Ref<tf::Button>>& buttons, Select select) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        const int j = static_cast<int>(i);  // each listener keeps its own copy of the index
        buttons[i]->AddListener(owner, [select, j] { select(j); });
    }
}
/// The UI click on the audio manager, one-shot at half volume.
void Click();

}  // namespace SelectionButtons
