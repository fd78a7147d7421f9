#pragma once
// The level screen: one button per level of the chosen mode (levels above its highest unlocked
// one unusable), Next to the loading screen, Back to the mode screen. A choice is written into
// the progress record in memory only.

#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"

class LevelSelectionHandler : public tf::Component {
    TF_COMPONENT(LevelSelectionHandler)
public:
    /// Entry k is level k of the chosen mode (0 is the first).
    std::vector<tf::Ref<tf::Button>> levelButtons = std::vector<tf::Ref<tf::Button>>(5);

    void UnlockLevels();
    void AddListeners();
    void SelectLevel(int index);
    void NextBtn();
    void OnClickBack();
    void GenericClip();

    static void Reflect(tf::TypeBuilder<LevelSelectionHandler>& t);

protected:
    void OnStart() override;
};
