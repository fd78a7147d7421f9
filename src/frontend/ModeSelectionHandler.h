#pragma once
// The mode screen: one button per game mode (locked ones unusable), Next to the level screen,
// Back to the main menu. A choice is written into the progress record in memory only.

#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"

class ModeSelectionHandler : public tf::Component {
    TF_COMPONENT(ModeSelectionHandler)
public:
    /// Entry m is the button of mode m.
    std::vector<tf::Ref<tf::Button>> modesButton = std::vector<tf::Ref<tf::Button>>(3);

    void UnlockModes();
    void AddListeners();
    void SelectMode(int index);
    void NextBtn();
    void OnClickBack();
    void GenericClip();

    static void Reflect(tf::TypeBuilder<ModeSelectionHandler>& t);

protected:
    void OnStart() override;
};
