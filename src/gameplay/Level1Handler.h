#pragma once
// The tutorial: a sequence of instruction panels; two of them let the player practise with the
// clock running for a while before the next panel pauses the game again. Its last button
// completes the level.

#include <functional>
#include <vector>

#include "gameplay/LevelData.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"

class Level1Handler : public LevelData {
    TF_COMPONENT(Level1Handler)
public:
    /// Game-time seconds of practice after the horizontal and the vertical pad panels.
    static constexpr float HorizontalPracticeSeconds = 7;
    static constexpr float VerticalPracticeSeconds = 10;

    tf::Ref<tf::Button> okBtn, touchCtrlsBtn, horizontalPadBtn, letsDoItBtn, verticalPadBtn, tutorCompleted;
    /// In the order they are shown.
    std::vector<tf::Ref<tf::SceneObject>> TutorPanels;
    /// The panel shown; -1 before the first.
    int panelIndex = -1;

    void OnSceneLoad() override;
    void OnPlayerActivate() override;

    /// Shows the next panel and hides every other; past the last one all are hidden.
    void ActivatePanel();
    /// Pauses all sound and stops the clock.
    void Pause();
    void GenericClick();

    static void Reflect(tf::TypeBuilder<Level1Handler>& t);

private:
    void HideCurrentPanel();
    /// Adds `action` to `button`'s clicks, or logs that `setting` is not set.
    void Bind(const tf::Ref<tf::Button>& button, const char* setting, std::function<void()> action);
};
