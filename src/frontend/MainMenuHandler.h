#pragma once
// The main menu: starts the menu music (left running when it already plays) and carries the
// handlers of the menu's buttons, which the scene binds.

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class MainMenuHandler : public tf::Component {
    TF_COMPONENT(MainMenuHandler)
public:
    /// To the mode selection, then the click (played by the audio manager, which outlives the menu).
    void OnPlayGame();
    void ClickSound();
    /// Open the store page / the privacy policy; a toast shows the address where nothing can open it.
    void OnRateUs();
    void PrivacyPolicy();
    /// The share sheet with the privacy-policy address as its text and a single space as subject.
    void OnShareButton();
    void OnExitButton();

    static void Reflect(tf::TypeBuilder<MainMenuHandler>& t);

protected:
    void OnStart() override;
};
