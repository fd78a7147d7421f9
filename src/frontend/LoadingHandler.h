#pragma once
// The loading screen: loads the gameplay scene in the background behind a bar that fills over
// loadDuration seconds of game time after a half-second pause, with an interstitial, a banner and
// a medium rectangle requested at the end of its first frame. The gameplay scene takes over when
// the bar is full (or, if its load is slower, when the load is done).

#include <memory>

#include "frontend/SceneHandler.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Scenes.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Image.h"

class LoadingHandler : public tf::Component {
    TF_COMPONENT(LoadingHandler)
public:
    static constexpr float StartDelay = 0.5f;

    /// Seconds of game time the bar takes to fill; 0 fills it at once.
    float loadDuration = 5;
    /// The bar: its fill amount shows the progress.
    tf::Ref<tf::Image> loadingImg;

    tf::Routine LoadSceneAsync(AllScenes scene);

    static void Reflect(tf::TypeBuilder<LoadingHandler>& t);

protected:
    void OnStart() override;

private:
    tf::Routine Begin();
    std::shared_ptr<tf::SceneLoad> m_Load;
};
