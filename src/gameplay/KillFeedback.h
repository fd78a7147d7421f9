#pragma once
// What a kill feels like: a popup at the kill ("+1", or the kind's name for a single target;
// kept inside the HUD markers' safe area, so never on the controls or the objective),
// a short shake of the play camera and a brief hit-stop. Bites that kill nothing get none of it.
//
// Kills are read from the kill tally (its counts rising), so the creatures and the tally stay as
// they are. Everything is counted in frames and unscaled frame time, never the wall clock, so a
// fixed-step run repeats exactly.
//
// The hit-stop slows the clock to `hitStopScale` for `hitStopFrames` frames, and only from a
// running clock (time scale 1): when something else changes the time scale meanwhile (a pause,
// the level-complete panel), that change stands and the hit-stop just ends. Kills after the
// objective is met (the one that meets it included) stop nothing, so the delay before the
// level-complete panel passes as it always does.
//
// The shake is an offset added to the camera after it has placed itself (this component runs
// after the camera in the late update); the camera places itself afresh every frame, so the offset
// never accumulates.
//
// Scene settings: "stats" (the tally; the scene's SharkStats when unset), "camera" (the play
// camera's transform), "anchor" and "anchorOffset" (where the popup appears: the shark, and its
// jaws in the shark's own space), "popup" (a Text on
// the HUD canvas), "popupSeconds", "popupRise" (canvas units), "shakeSeconds", "shakeAmplitude"
// (metres), "hitStopFrames", "hitStopScale".

#include <string>
#include <vector>

#include "gameplay/SharkStats.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Text.h"

class KillFeedback : public tf::Component {
    TF_COMPONENT(KillFeedback)
public:
    /// After the orbit camera's late update.
    static constexpr int ExecutionOrder = 500;

    tf::Ref<SharkStats> stats;
    tf::Ref<tf::Transform> camera;
    tf::Ref<tf::Transform> anchor;
    tf::Vec3 anchorOffset{0, 0.3f, 1.7f};
    tf::Ref<tf::Text> popup;
    float popupSeconds = 0.8f;
    float popupRise = 60;
    float shakeSeconds = 0.25f;
    float shakeAmplitude = 0.12f;
    int hitStopFrames = 4;
    float hitStopScale = 0.1f;

    /// Kills seen so far (every kind).
    int Kills() const { return m_Kills; }
    /// Frames of hit-stop still to run; 0 when the clock runs freely.
    int HitStopFramesLeft() const { return m_StopLeft; }
    /// What the popup says for a kill of `kind` under this tally's objective.
    static std::string PopupText(const SharkStats& stats, Species kind);

    static void Reflect(tf::TypeBuilder<KillFeedback>& t);

protected:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void OnKill(Species kind);
    void PlacePopup();

    std::vector<int> m_Counts;  // the tally's counts as last seen, per entry
    int m_Kills = 0;
    int m_StopLeft = 0;
    float m_PopupLeft = 0, m_ShakeLeft = 0;
    long m_ShakeFrame = 0;
    tf::Vec3 m_PopupAt{0};
};
